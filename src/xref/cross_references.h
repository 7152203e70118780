// Cross-references as comments: each label line and each definition of a
// disassembly gets the addresses of the lines that refer to its name, by
// kind, so that the text stays VORN that assembles unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vorndis/run_state.h"

namespace vorndis {

// At most this many referring lines are named on one line; a count of the
// rest follows.
inline constexpr std::size_t kReferencesPerLine = 8;

// The comment for one name (empty when nothing refers to it): the referring
// lines by kind, each as the label of its line where it has one, else as
// 16' and its address.
std::string ReferenceComment(const std::vector<const Reference*>& references, const std::vector<UserName>& labelLines);

// The text with the comment appended to every label line and definition
// whose name something refers to. `lineEnd` is the text's line end.
std::string AddCrossReferences(std::string_view text, std::string_view lineEnd,
                               const std::vector<Reference>& references, const std::vector<UserName>& labelLines);

}  // namespace vorndis
