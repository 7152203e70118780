// Texts with a fixed capacity: assigning or joining beyond it cuts the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorndis {

inline void AssignCut(std::string& target, std::string_view text, std::size_t capacity) {
  target.assign(text.substr(0, capacity));
}

inline void AppendCut(std::string& target, std::string_view text, std::size_t capacity) {
  if (target.size() < capacity) target.append(text.substr(0, capacity - target.size()));
}

inline char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace vorndis
