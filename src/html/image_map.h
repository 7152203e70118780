// The map of the image: one cell per 16 bytes, by the class most of its
// bytes have, marked when its bytes are of more than one class or one of
// them is an entry point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "html/html_page.h"
#include "html/listing_markup.h"

namespace vorndis {

inline constexpr std::size_t kBytesPerCell = 16;

struct MapCell {
  std::uint32_t address = 0;  // of its first byte
  std::size_t size = 0;       // bytes (fewer than 16 in the last cell only)
  MapClass majority = MapClass::gap;
  bool mixed = false;
  bool entry = false;
};

// The classes of the `size` bytes from `base` as the listing's lines show
// them (see ClassesFromListing).
std::vector<MapClass> ClassesFromLines(const std::vector<ListingLine>& lines, std::uint16_t base, std::size_t size);

// The cells of `input.classes`, from `input.base` on.
std::vector<MapCell> MapCells(const HtmlInput& input);

// The lower-case name of a class, as the page's CSS classes and legend have it.
std::string_view MapClassName(MapClass value);

// The map as a <nav> of cells, each a link to the first listing line at or
// after its address, with the legend after it.
void AppendImageMap(std::string& out, const std::vector<MapCell>& cells, const ListingIndex& index);

}  // namespace vorndis
