// One self-contained HTML page of a listing: the listing with its labels as
// anchors and the names in operands and comments as links, a map of the
// image by byte class, a search box and keys to move from label to label.
// Pure functions: no files, no run state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorndis/platform.h"

namespace vorndis {

// What a byte of the image holds, as the map colours it.
enum class MapClass : std::uint8_t { code, data, table, string, fill, gap };

struct HtmlInput {
  std::string title;                   // e.g. the image name
  std::string listing;                 // the listing text as `vorn dis -l` writes it (LF line ends)
  std::uint16_t base = 0;              // address of the image's first byte
  std::vector<MapClass> classes;       // one per image byte (for the map)
  std::vector<std::uint16_t> entries;  // entry points (marked on the map)
};

// The whole page, from <!DOCTYPE html> to </html>.
std::string WriteHtmlPage(const HtmlInput& input);

// The same with the classes of the `size` bytes as ClassesFromListing reads
// them from `input.listing` (one reading of the listing serves the classes,
// the links and the markup), written to `page` in blocks as it is made.
void WriteHtmlPageOfListing(HtmlInput input, std::size_t size, OutputFile& page);

// The classes of the `size` bytes from `base` as the listing's lines show
// them: instructions are code, .16 lines a table, .ASCII a string, .FILL a
// fill, other data lines data; bytes on no line are a gap.
std::vector<MapClass> ClassesFromListing(std::string_view listing, std::uint16_t base, std::size_t size);

}  // namespace vorndis
