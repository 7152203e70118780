/*
 * Condenses the byte classes of an image into cells and draws them as a grid of links into the
 * listing. MapCells settles each cell's class and marks; AppendImageMap then picks a grid shape
 * from the number of cells and writes them in address order, asking the listing index where each
 * link leads. The index has to come from the same lines as the page's listing, or the links would
 * name ids the page lacks.
 */
#include "html/image_map.h"

#include <algorithm>
#include <array>

#include "html/html_text.h"

namespace vorndis {
namespace {

constexpr std::size_t kClassCount = 6;

// Every class in the order ties are broken and the legend lists them.
constexpr std::array<MapClass, kClassCount> kClasses = {MapClass::code,   MapClass::data, MapClass::table,
                                                        MapClass::string, MapClass::fill, MapClass::gap};
// Indexed by the value of a MapClass, as are the counts in CellAt, so this array and kClasses must
// both follow the order in which the enum declares its values.
constexpr std::array<std::string_view, kClassCount> kClassNames = {"code", "data", "table", "string", "fill", "gap"};

// Cells in a row of the map, and the width of a cell in pixels, by the
// number of cells: small images get a few large cells, 64 KB 32 rows of 128.
struct MapShape {
  std::size_t cellsPerRow;
  int cellPixels;
};
MapShape ShapeFor(std::size_t cells) {
  // An 8 KB image has 512 cells and so gets 8 rows of 64, each cell 12 pixels wide.
  if (cells <= 32) return {32, 28};
  if (cells <= 256) return {64, 16};
  if (cells <= 1024) return {64, 12};
  return {128, 8};
}

MapCell CellAt(const HtmlInput& input, std::size_t first) {
  MapCell cell;
  // Kept in 32 bits because an image may run past 0xFFFF: with base 0xFFF0, the second cell is at
  // 0x10000.
  cell.address = input.base + static_cast<std::uint32_t>(first);
  cell.size = std::min(kBytesPerCell, input.classes.size() - first);
  std::array<std::size_t, kClassCount> counts{};
  for (std::size_t i = first; i < first + cell.size; ++i) ++counts[static_cast<std::size_t>(input.classes[i])];
  // max_element returns the first of equal counts, so 8 code bytes and 8 gap bytes make a code
  // cell, marked as mixed.
  const auto most = std::max_element(counts.begin(), counts.end());
  cell.majority = kClasses[static_cast<std::size_t>(most - counts.begin())];
  cell.mixed = *most != cell.size;
  return cell;
}

// The id of the first line at or after `address`, or the end of the listing.
std::string TargetOf(std::uint32_t address, const ListingIndex& index) {
  // No listing line can have such an address, and the cast below would wrap it round to a low one.
  if (address > 0xFFFF) return "page-end";
  const FirstLines::Entry* line = index.firstLines.AtOrAfter(static_cast<std::uint16_t>(address));
  return line == nullptr ? std::string("page-end") : AddressId(line->address);
}

void AppendCell(std::string& out, const MapCell& cell, const ListingIndex& index) {
  const std::string_view name = MapClassName(cell.majority);
  out += "<a class=\"k-";
  out += name;
  if (cell.mixed) out += " m";
  if (cell.entry) out += " e";
  out += "\" href=\"#";
  out += TargetOf(cell.address, index);
  out += "\" title=\"";
  out += HexWord(static_cast<std::uint16_t>(cell.address));
  out += '-';
  // The range includes its last byte: 16 bytes from 0x0100 read 0100-010F.
  out += HexWord(static_cast<std::uint16_t>(cell.address + cell.size - 1));
  out += ' ';
  out += name;
  if (cell.mixed) out += ", mixed";
  if (cell.entry) out += ", entry";
  out += "\"></a>";
}

void AppendLegend(std::string& out) {
  out += "<ul class=\"legend\">";
  for (const std::string_view name : kClassNames) {
    out += "<li><i class=\"k-";
    out += name;
    out += "\"></i>";
    out += name;
    out += "</li>";
  }
  out += "<li><i class=\"k-gap m\"></i>mixed</li><li><i class=\"k-gap e\"></i>entry point</li></ul>\n";
}

}  // namespace

std::string_view MapClassName(MapClass value) { return kClassNames[static_cast<std::size_t>(value)]; }

std::vector<MapCell> MapCells(const HtmlInput& input) {
  std::vector<MapCell> cells;
  for (std::size_t first = 0; first < input.classes.size(); first += kBytesPerCell) {
    cells.push_back(CellAt(input, first));
  }
  for (const std::uint16_t entry : input.entries) {
    // The 16-bit difference turns an entry below the base into a large offset: 0x01FF with base
    // 0x0200 gives 0xFFFF, which the size test drops for images under 64 KB. Entry 0x0234 gives
    // offset 52, hence cell 3.
    const std::size_t offset = static_cast<std::uint16_t>(entry - input.base);
    if (offset < input.classes.size()) cells[offset / kBytesPerCell].entry = true;
  }
  return cells;
}

void AppendImageMap(std::string& out, const std::vector<MapCell>& cells, const ListingIndex& index) {
  const MapShape shape = ShapeFor(cells.size());
  out += "<nav id=\"page-map\" class=\"map\" aria-label=\"map of the image\" style=\"--cell:";
  out += std::to_string(shape.cellPixels);
  out += "px;--row:";
  out += std::to_string(shape.cellsPerRow);
  out += "\">\n";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i % shape.cellsPerRow == 0) {
      out += "<b>";
      out += HexWord(static_cast<std::uint16_t>(cells[i].address));
      out += "</b>";
    }
    AppendCell(out, cells[i], index);
    // Only a full row ends in a line break here; a shorter last row is closed by the tag after the
    // loop.
    if (i % shape.cellsPerRow == shape.cellsPerRow - 1) out += '\n';
  }
  out += "</nav>\n";
  AppendLegend(out);
}

}  // namespace vorndis
