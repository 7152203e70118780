// The page's style sheet and script, inline in every page (the page stands
// alone: no other file, no network).
#pragma once

#include <string_view>

namespace vorndis {

// Gives a listing page its looks and its search and key handling as two string constants to be
// placed inline. Style and script meet in the markup: the script finds elements by id and by the
// classes lb (labels) and ad (addresses), and the style marks whichever of these the URL hash
// targets. Going to a place is therefore mostly a change of hash, after which the browser scrolls
// and highlights. The scroll-margin-top on those targets keeps them clear of the sticky bar, and
// the script reads it back when stepping between labels. A renamed class or id has to change in
// both strings and in the markup.
inline constexpr std::string_view kPageStyle = R"css(
:root{color-scheme:light}
body{margin:0;font:14px/1.4 system-ui,sans-serif;color:#222;background:#fff}
header{padding:8px 16px 4px}
h1{font-size:18px;margin:0}
.sub{margin:2px 0 6px;color:#555}
.map{display:grid;grid-template-columns:3.4em repeat(var(--row),minmax(1px,var(--cell)));grid-auto-rows:var(--cell);gap:1px;margin:4px 0}
.map b{font:10px/1 ui-monospace,"DejaVu Sans Mono",monospace;font-weight:normal;color:#666;align-self:center}
.map a{position:relative;display:block}
.map a:hover,.map a:focus{outline:2px solid #000;z-index:1}
.k-code{background:#3b6fb6}.k-data{background:#e8912d}.k-table{background:#c8414b}
.k-string{background:#3f9a4a}.k-fill{background:#a9a39c}.k-gap{background:#e6e6e6}
.m::after{content:"";position:absolute;right:0;top:0;border-top:max(3px,calc(var(--cell,16px)/3)) solid #111;border-left:max(3px,calc(var(--cell,16px)/3)) solid transparent}
.e::before{content:"";position:absolute;left:50%;top:50%;transform:translate(-50%,-50%);width:max(3px,calc(var(--cell,16px)/4));aspect-ratio:1;background:#fff;border:1px solid #000;border-radius:50%}
.legend{list-style:none;display:flex;flex-wrap:wrap;gap:14px;padding:0;margin:6px 0 2px}
.legend i{display:inline-block;position:relative;width:16px;height:16px;vertical-align:-3px;margin-right:5px;border:1px solid #999}
.bar{position:sticky;top:0;z-index:2;display:flex;flex-wrap:wrap;gap:8px 20px;align-items:center;padding:5px 16px;background:#f3f3f3;border-top:1px solid #ccc;border-bottom:1px solid #ccc}
.bar input{font:13px ui-monospace,"DejaVu Sans Mono",monospace;width:16em}
.keys{color:#555}
kbd{font:12px ui-monospace,monospace;border:1px solid #bbb;border-radius:3px;padding:0 3px;background:#fff}
#page-note{color:#a00}
pre{position:relative;margin:0;padding:8px 16px;font:13px/1.4 ui-monospace,"DejaVu Sans Mono",monospace;tab-size:8;overflow-x:auto}
.ch{display:block;margin:0 -16px;padding:0 16px;content-visibility:auto;contain-intrinsic-size:auto calc(var(--lines) * 1.4em)}
pre a{color:#0645ad;text-decoration:none}
pre a:hover{text-decoration:underline}
.lb{font-weight:bold;color:#6b1d8a}
.ad{color:#777}
.ad,.lb,#page-end{scroll-margin-top:5em}
.ad:target,.lb:target{background:#ffd84d;color:#000}
.ad:target::before,.lb:target::before{content:"";position:absolute;left:0;right:0;height:1.4em;background:rgba(255,216,77,.35);pointer-events:none}
#page-end{padding:0 16px 40vh;color:#555}
)css";

// The form must already exist when this runs, since it is unhidden at once. A search tries a whole
// name, then an address, then the start of a name: "add" goes to a label ADD if there is one, else
// to the first line at or after hex 0ADD. The address list is built on the first such search and
// kept, so lines added later would be missed. With no label targeted on screen, stepping starts
// from the scroll margin y: forward takes the first label below y + 2, back the last one not below
// y - 2, so a label resting at y is passed over both ways.
inline constexpr std::string_view kPageScript = R"js(
(function () {
  "use strict";
  var doc = document;
  var form = doc.getElementById("page-find");
  var box = doc.getElementById("page-search");
  var names = doc.getElementById("page-names");
  var note = doc.getElementById("page-note");
  var labels = doc.getElementsByClassName("lb");
  var lines = null;
  form.hidden = false;

  // Shows element `id`: as a new place in the history, or in place of the
  // current one (moving from label to label).
  function show(id, inPlace) {
    var element = doc.getElementById(id);
    if (!element) return false;
    if (location.hash === "#" + id) element.scrollIntoView();
    else if (inPlace) location.replace("#" + id);
    else location.hash = id;
    return true;
  }

  // The index of the first label whose top lies below `y` (labels stand in
  // the order of the page, so their tops grow).
  function firstLabelBelow(y) {
    var low = 0, high = labels.length;
    while (low < high) {
      var middle = (low + high) >> 1;
      if (labels[middle].getBoundingClientRect().top > y) high = middle; else low = middle + 1;
    }
    return low;
  }

  // The id the address names; a hash that is no valid escape (#%E0, typed
  // or pasted) names nothing.
  function hashId() {
    try {
      return decodeURIComponent(location.hash.slice(1));
    } catch (error) {
      return "";
    }
  }

  // The label now targeted when it is on the screen, else -1.
  function targetedLabel() {
    var element = location.hash ? doc.getElementById(hashId()) : null;
    if (!element || !element.classList.contains("lb")) return -1;
    var top = element.getBoundingClientRect().top;
    return top >= 0 && top < innerHeight ? firstLabelBelow(top - 0.5) : -1;
  }

  function step(forward) {
    var index = targetedLabel();
    if (index >= 0) {
      index += forward ? 1 : -1;
    } else {
      var y = labels.length ? parseFloat(getComputedStyle(labels[0]).scrollMarginTop) || 0 : 0;
      index = forward ? firstLabelBelow(y + 2) : firstLabelBelow(y - 2) - 1;
    }
    if (index < 0 || index >= labels.length) return;
    if (labels[index].id) show(labels[index].id, true); else labels[index].scrollIntoView();
  }

  // 1000, 0x1000, $1000, 1000h or 16'1000.
  function parseAddress(text) {
    var match = /^(?:0x|\$|16')?([0-9a-f]{1,4})h?$/i.exec(text);
    return match ? parseInt(match[1], 16) : -1;
  }

  // The id of the first line at or after `address`.
  function lineAt(address) {
    if (!lines) {
      lines = Array.prototype.map.call(doc.querySelectorAll(".ad[id]"), function (element) {
        return {address: parseInt(element.id.slice(2), 16), id: element.id};
      }).sort(function (a, b) { return a.address - b.address; });
    }
    for (var i = 0; i < lines.length; ++i) if (lines[i].address >= address) return lines[i].id;
    return null;
  }

  // A name as written, then in any case, then as the start of a name.
  function findName(text, wholeOnly) {
    var element = doc.getElementById(text);
    if (element && element.classList.contains("lb")) return text;
    var lower = text.toLowerCase();
    for (var i = 0; i < labels.length; ++i) {
      var id = labels[i].id.toLowerCase();
      if (id && (wholeOnly ? id === lower : id.lastIndexOf(lower, 0) === 0)) return labels[i].id;
    }
    return null;
  }

  function find(text) {
    var address = parseAddress(text);
    return findName(text, true) || (address >= 0 ? lineAt(address) : null) || findName(text, false);
  }

  form.addEventListener("submit", function (event) {
    event.preventDefault();
    var text = box.value.trim();
    if (!text) return;
    var id = find(text);
    note.textContent = id ? "" : "not found: " + text;
    if (id) { show(id, false); box.blur(); }
  });

  box.addEventListener("focus", function fill() {
    box.removeEventListener("focus", fill);
    var options = doc.createDocumentFragment();
    for (var i = 0; i < labels.length; ++i) {
      if (!labels[i].id) continue;
      var option = doc.createElement("option");
      option.value = labels[i].id;
      options.appendChild(option);
    }
    names.appendChild(options);
  });

  doc.addEventListener("keydown", function (event) {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    if (event.target === box) { if (event.key === "Escape") box.blur(); return; }
    var tag = event.target && event.target.tagName;
    if (tag === "INPUT" || tag === "TEXTAREA" || tag === "SELECT") return;
    switch (event.key) {
      case "n": case "j": step(true); break;
      case "p": case "k": step(false); break;
      case "/": box.focus(); box.select(); break;
      case "t": scrollTo(0, 0); break;
      default: return;
    }
    event.preventDefault();
  });
})();
)js";

}  // namespace vorndis
