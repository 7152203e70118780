// The fields of a hints line: addresses, ranges and small numbers, checked
// against the image, and the texts that show them in messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flow/flow_map.h"

namespace vorndis::hints {

// The fault of one line; the reader puts the file name and line number
// in front of the message.
struct LineFault {
  std::string message;
};

// The addresses the image occupies: first to last, included; last may pass
// 16'FFFF when the image wraps around to 0.
class ImageBounds {
 public:
  ImageBounds(std::uint32_t first, std::uint32_t last) : first_(first), last_(last) {}
  bool Holds(std::uint16_t address) const;
  bool Holds(FlowHints::Range range) const;
  std::string Text() const;  // "16'1000-16'1099"

 private:
  std::uint32_t Offset(std::uint16_t address) const;  // from the first byte, around 16'FFFF
  std::uint32_t first_;
  std::uint32_t last_;
};

// The blank-separated fields of a text (blanks: spaces and TABs).
std::vector<std::string_view> SplitFields(std::string_view text);
std::string_view TrimBlanks(std::string_view text);
// Removes the first field from `text` and returns it; with `hashEnds`, a `#`
// ends it as a blank does.
std::string_view TakeField(std::string_view& text, bool hashEnds);

bool SameWordIgnoringCase(std::string_view a, std::string_view b);

// The text as typed, but a control or non-ASCII byte as <16'XX>, and cut
// after 40 characters with "..." (a bad word may be a whole long line).
std::string Shown(std::string_view text);

std::string Hex(std::uint32_t value);           // "16'1F"
std::string RangeText(FlowHints::Range range);  // "16'1000-16'10FF"

// Each throws LineFault naming `what` ("the address", "the base") and the text.
std::uint16_t ReadAddress(std::string_view text, std::string_view what);
std::uint16_t ReadInsideAddress(std::string_view text, const ImageBounds& image);
FlowHints::Range ReadInsideRange(std::string_view text, const ImageBounds& image);
// A range of whole 16-bit words: an even number of bytes.
FlowHints::Range ReadInsideWordRange(std::string_view text, const ImageBounds& image);
// A number from `lowest` to `highest`, in any of the address forms.
std::uint32_t ReadNumber(std::string_view text, std::string_view what, std::uint32_t lowest, std::uint32_t highest);

}  // namespace vorndis::hints
