/*
 * Produces the text of a run and, when a page is asked for, its listing, with as few engine runs
 * as the mode allows. RunForTexts() chooses between one listing run from which the text is read
 * back and separate runs for text and listing. Cross-references are added after the engine has
 * run, from the result it returned.
 */
#include "frontend/run_texts.h"

#include <string_view>
#include <utility>

#include "frontend/engine_adapters.h"
#include "frontend/plain_text.h"
#include "xref/cross_references.h"

namespace vorndis {
namespace {

std::string RemoveCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

std::string WithReferences(const DisOptions& options, std::string text, std::string_view lineEnd,
                           const EngineResult& result) {
  if (!options.xref) return text;
  return AddCrossReferences(text, lineEnd, result.references, result.labelLines);
}

// The run of the text itself; a page is of the text, which is a listing (or
// there is no page).
RunTexts RunOfText(const DisOptions& options, std::span<const std::uint8_t> image, const EngineSettings& settings,
                   Console& console, std::string_view lineEnd) {
  RunTexts texts;
  StringOutput text;
  texts.result = RunEngine(image, settings, console, text);
  texts.text = WithReferences(options, std::move(text.Text()), lineEnd, texts.result);
  // This is the page's listing only if the text is itself a listing; in the other cases
  // RunForTexts() replaces it.
  if (!options.html.empty()) texts.listing = options.crlf ? RemoveCarriageReturns(texts.text) : texts.text;
  return texts;
}

}  // namespace

std::string ListingForPage(const DisOptions& options, std::span<const std::uint8_t> image,
                           const EngineSettings& settings, Console& console) {
  EngineSettings listed = settings;
  listed.listing = true;
  // Must agree with the "\n" given to WithReferences() below, whatever --crlf says.
  listed.crlf = false;
  StringOutput listing;
  const EngineResult result = RunEngine(image, listed, console, listing);
  return WithReferences(options, std::move(listing.Text()), "\n", result);
}

RunTexts RunForTexts(const DisOptions& options, std::span<const std::uint8_t> image, const EngineSettings& settings,
                     Console& console) {
  const std::string_view lineEnd = options.crlf ? "\r\n" : "\n";
  if (options.html.empty() || options.listing) return RunOfText(options, image, settings, console, lineEnd);
  if (options.mode == DisMode::flow) {
    // The flow mode's listing gives its data lines a character column that
    // the text has not: the text is a run of its own.
    RunTexts texts = RunOfText(options, image, settings, console, lineEnd);
    // Overwrites the copy of the plain text that RunOfText() left here because a page is asked
    // for.
    texts.listing = ListingForPage(options, image, settings, console);
    return texts;
  }
  EngineSettings listed = settings;
  listed.listing = true;
  listed.crlf = false;
  StringOutput listing;
  EngineResult result = RunEngine(image, listed, console, listing);
  if (!KeepsWholeLines(listing.Text())) {
    RunTexts texts = RunOfText(options, image, settings, console, lineEnd);
    // The listing is kept for the page; only the text needed a second run, whose result serves
    // both.
    texts.listing = WithReferences(options, std::move(listing.Text()), "\n", texts.result);
    return texts;
  }
  RunTexts texts;
  texts.result = std::move(result);
  texts.listing = WithReferences(options, std::move(listing.Text()), "\n", texts.result);
  // Read back after the references went in, so the text carries them too; the line ends asked for
  // come in only here.
  texts.text = PlainFromListing(texts.listing, lineEnd);
  return texts;
}

}  // namespace vorndis
