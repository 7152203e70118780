// The text of a run read back from the listing of the same run: a listing
// line is the text's line behind its columns (the address and bytes of an
// instruction or data line, three TABs in front of any other line that is
// not empty), so one run gives both when a page of the listing is made too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorndis {

// Whether every line of `listing` (LF line ends) is shorter than the longest
// line the engine writes: else the engine may have cut one, whose line in
// the text is longer.
bool KeepsWholeLines(std::string_view listing);

// The text without the listing's columns, its lines ended by `lineEnd`.
std::string PlainFromListing(std::string_view listing, std::string_view lineEnd);

}  // namespace vorndis
