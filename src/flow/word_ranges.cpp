/*
 * Lays the user's ranges over a finished map: their bytes become words, each range appends a
 * table, and one sort at the end restores the address order.
 */
#include "flow/word_ranges.h"

#include <algorithm>

namespace vorndis {

void ApplyWordRanges(FlowMap& map, std::uint16_t base, const std::vector<AddressRange>& ranges) {
  for (const FlowHints::Range& range : ranges) {
    const std::size_t first = static_cast<std::uint16_t>(range.first - base);
    const std::size_t last = static_cast<std::uint16_t>(range.last - base);
    // A range that runs past the image marks only the bytes that exist.
    for (std::size_t i = first; i <= last && i < map.classes.size(); ++i) map.classes[i] = ByteClass::kWords;
    WordTable table;
    table.address = range.first;
    table.count = static_cast<std::uint16_t>((last - first + 1) / 2);
    map.tables.push_back(table);
  }
  std::sort(map.tables.begin(), map.tables.end(),
            [](const WordTable& a, const WordTable& b) { return a.address < b.address; });
}

}  // namespace vorndis
