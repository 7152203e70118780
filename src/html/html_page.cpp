/*
 * Assembles a complete HTML document around a listing, either as one string or in blocks sent to
 * an output. Both entry points pass the title and listing through PageSafeText and parse the
 * listing into lines; PageOfLines then indexes those lines before it writes the map and the
 * markup, as both take their link targets from the index. The lines are views into the listing's
 * text, so that string has to stay in place and unchanged until the markup is made.
 */
#include "html/html_page.h"

#include "html/html_text.h"
#include "html/image_map.h"
#include "html/listing_lines.h"
#include "html/listing_markup.h"
#include "html/page_assets.h"

namespace vorndis {
namespace {

void AppendHead(std::string& out, std::string_view title) {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  AppendEscaped(out, title);
  out += "</title>\n<style>";
  // Style and script go in unescaped, since HTML decodes no character references inside these
  // elements; neither text may hold its own closing tag.
  out += kPageStyle;
  out += "</style>\n</head>\n<body>\n";
}

void AppendHeader(std::string& out, const HtmlInput& input, std::size_t lineCount) {
  out += "<header id=\"page-top\">\n<h1>";
  AppendEscaped(out, input.title);
  out += "</h1>\n<p class=\"sub\">";
  out += std::to_string(input.classes.size());
  out += " bytes from 16'";
  out += HexWord(input.base);
  out += ", ";
  out += std::to_string(lineCount);
  out += " lines. Each cell of the map is 16 bytes; click one to go to its first line.</p>\n";
}

void AppendBar(std::string& out) {
  out +=
      "<div class=\"bar\">\n<form id=\"page-find\" role=\"search\" hidden>"
      "<label>Find <input id=\"page-search\" list=\"page-names\" placeholder=\"name or address\" "
      "autocomplete=\"off\" spellcheck=\"false\"></label><datalist id=\"page-names\"></datalist> "
      "<button type=\"submit\">Go</button> <span id=\"page-note\" role=\"status\"></span></form>\n"
      "<span class=\"keys\">Keys: <kbd>n</kbd> or <kbd>j</kbd> next label, <kbd>p</kbd> or <kbd>k</kbd> "
      "previous label, <kbd>/</kbd> find, <kbd>t</kbd> back to the map</span>\n"
      "<noscript>Without JavaScript the listing, its links and the map work; finding and the keys "
      "do not.</noscript>\n</div>\n";
}

}  // namespace

namespace {

// The page into `out`; with a `sink`, the page goes there in blocks as it is
// made and `out` holds only the last of them.
std::string PageOfLines(const HtmlInput& input, const std::vector<ListingLine>& lines, OutputFile* sink) {
  const ListingIndex index = IndexListing(lines);
  std::string out;
  // Only a first guess; the string grows when it is too small. For 65536 image bytes the map's
  // share is 262144 characters.
  out.reserve(sink != nullptr ? 2 * kPageBlock : input.listing.size() * 2 + input.classes.size() * 4 + 16384);
  AppendHead(out, input.title);
  AppendHeader(out, input, lines.size());
  AppendImageMap(out, MapCells(input), index);
  out += "</header>\n";
  AppendBar(out);
  out += "<pre id=\"page-listing\">";
  // With a sink, the head and map still waiting in `out` leave with the first block written. What
  // PageOfLines returns is then only the unwritten rest, which the caller has to write itself.
  AppendListingMarkup(out, lines, index, sink);
  out += "</pre>\n<p id=\"page-end\">End of the listing.</p>\n<script>";
  out += kPageScript;
  out += "</script>\n</body>\n</html>\n";
  return out;
}

}  // namespace

std::string WriteHtmlPage(const HtmlInput& original) {
  HtmlInput input = original;
  input.title = PageSafeText(original.title);
  input.listing = PageSafeText(original.listing);
  return PageOfLines(input, ParseListing(input.listing), nullptr);
}

void WriteHtmlPageOfListing(HtmlInput input, std::size_t size, OutputFile& page) {
  input.title = PageSafeText(input.title);
  std::string safe = PageSafeText(input.listing);
  if (safe != input.listing) {
    // The classes are of the listing as written; the page shows it made safe.
    input.classes = ClassesFromListing(input.listing, input.base, size);
    input.listing = std::move(safe);
    page.Write(PageOfLines(input, ParseListing(input.listing), &page));
    return;
  }
  // The copy equals the listing here, so its memory is given back before the lines are parsed.
  std::string().swap(safe);
  const std::vector<ListingLine> lines = ParseListing(input.listing);
  // Replaces only the classes; the views in `lines` point into input.listing, which stays as it
  // was.
  input.classes = ClassesFromLines(lines, input.base, size);
  page.Write(PageOfLines(input, lines, &page));
}

}  // namespace vorndis
