// The texts of a run that is worked on afterwards (--xref, --check,
// --html): the text, and for a page its listing, from one engine run.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "frontend/engine_run.h"
#include "frontend/vorn_command_line.h"

namespace vorndis {

struct RunTexts {
  std::string text;     // the output, with the cross-references asked for
  std::string listing;  // for a page: the listing with LF line ends, else empty
  EngineResult result;
};

// The listing of the run gives the text as well (the text read back from
// it), unless a line of the listing may have been cut or the mode is flow
// (whose listing has more than the text's lines): then the text is run on
// its own.
RunTexts RunForTexts(const DisOptions& options, std::span<const std::uint8_t> image, const EngineSettings& settings,
                     Console& console);

// The listing of the run alone, with LF line ends and the cross-references
// asked for: the page of a run whose text is in another notation.
std::string ListingForPage(const DisOptions& options, std::span<const std::uint8_t> image,
                           const EngineSettings& settings, Console& console);

}  // namespace vorndis
