// The listing as the text of a <pre>: labels and definitions as anchors,
// the first line at each address with an id, names in operands, values and
// comments as links, and 16'hex addresses in comments as links to their
// lines.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "html/listing_lines.h"

namespace vorndis {

struct ListingIndex {
  std::unordered_set<std::string_view> names;       // every name a line defines
  std::map<std::uint16_t, std::size_t> firstLines;  // address -> the first line at it
};

ListingIndex IndexListing(const std::vector<ListingLine>& lines);

// The lines with LF after each, ready to stand inside <pre>.
void AppendListingMarkup(std::string& out, const std::vector<ListingLine>& lines, const ListingIndex& index);

}  // namespace vorndis
