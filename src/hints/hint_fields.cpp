/*
 * Cuts a hints line into fields and turns them into 16-bit addresses, ranges and numbers that the
 * rest of the reader can use without checking them again. A reader here parses its text with
 * ParseAddress or ParseAddressRange, and those for addresses and ranges inside the image then ask
 * ImageBounds. Failures leave as a LineFault, which ReadHints catches and rethrows with the file
 * name and line number.
 */
#include "hints/hint_fields.h"

#include <algorithm>

#include "formats/address_text.h"
#include "formats/record_lines.h"

namespace vorndis::hints {

namespace {

constexpr std::uint32_t kAddressSpan = 0x10000;
// Numbers other than addresses are read up to here, so that a count of 300
// is refused as a count and not as an address above 16'FFFF.
constexpr std::uint32_t kHighestNumber = 0xFFFFFFFF;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Since this never returns, the readers below can use a parsed value right after their failure
// check without an else branch.
[[noreturn]] void Fault(std::string message) { throw LineFault{std::move(message)}; }

}  // namespace

std::uint32_t ImageBounds::Offset(std::uint16_t address) const {
  // The added span keeps the unsigned difference from going below zero. For an image from 16'FF00
  // to 16'100FF, address 16'0010 gives offset 16'110, which is within last minus first, 16'1FF,
  // and so inside.
  return (address + kAddressSpan - first_ % kAddressSpan) % kAddressSpan;
}

bool ImageBounds::Holds(std::uint16_t address) const {
  // An empty image must be refused first: the unsigned last_ - first_ would wrap to a huge length
  // and every address would seem inside.
  if (last_ < first_) return false;
  return Offset(address) <= last_ - first_;
}

bool ImageBounds::Holds(FlowHints::Range range) const {
  // Both ends inside and in this order from the image's start: an image that
  // wraps around holds 16'FFFF-16'0000 only as two ranges.
  return Holds(range.first) && Holds(range.last) && Offset(range.first) <= Offset(range.last);
}

std::string ImageBounds::Text() const {
  if (last_ < first_) return "(no bytes)";
  return Hex(first_ % kAddressSpan) + "-" + Hex(last_ % kAddressSpan);
}

// The fields are views into the caller's text, so they must not outlive it.
std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (std::string_view field = TakeField(text, false); !field.empty(); field = TakeField(text, false)) {
    fields.push_back(field);
  }
  return fields;
}

std::string_view TakeField(std::string_view& text, bool hashEnds) {
  text = TrimBlanks(text);
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end]) && !(hashEnds && text[end] == '#')) ++end;
  const std::string_view field = text.substr(0, end);
  // The blank or `#` that ended the field stays in `text`. With hashEnds, an empty field can
  // therefore mean a `#` comes next, not only that the text is used up.
  text.remove_prefix(end);
  return field;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameWordIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

std::string Shown(std::string_view text) {
  // A message quotes a word so that the user finds it, not the whole of a
  // line that may be a megabyte long.
  constexpr std::size_t kLongestQuote = 40;
  const bool cut = text.size() > kLongestQuote;
  if (cut) text = text.substr(0, kLongestQuote);
  std::string shown;
  for (const char c : text) {
    // Where char is signed, a byte such as 16'E9 would otherwise reach Hex as 16'FFFFFFE9.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F) {
      shown += c;
    } else {
      shown += '<';
      shown += Hex(code);
      shown += '>';
    }
  }
  return cut ? shown + "..." : shown;
}

std::string Hex(std::uint32_t value) { return records::HexNumber(value); }

std::string RangeText(FlowHints::Range range) { return Hex(range.first) + "-" + Hex(range.last); }

std::uint16_t ReadAddress(std::string_view text, std::string_view what) {
  const TextReading<std::uint32_t> reading = ParseAddress(text);
  if (!reading) Fault(std::string(what) + " " + Shown(text) + ": " + reading.problem);
  return static_cast<std::uint16_t>(*reading.value);
}

std::uint16_t ReadInsideAddress(std::string_view text, const ImageBounds& image) {
  const std::uint16_t address = ReadAddress(text, "the address");
  if (!image.Holds(address)) Fault(Hex(address) + " is outside the image " + image.Text());
  return address;
}

FlowHints::Range ReadInsideRange(std::string_view text, const ImageBounds& image) {
  const TextReading<AddressRange> reading = ParseAddressRange(text);
  if (!reading) {
    // When both halves read well alone, the order is taken as the fault: 0x2000-0x1000 is reported
    // as reversed.
    const std::size_t dash = text.find('-');
    if (dash != std::string_view::npos) {
      const TextReading<std::uint32_t> begin = ParseAddress(text.substr(0, dash));
      const TextReading<std::uint32_t> end = ParseAddress(text.substr(dash + 1));
      if (begin && end) Fault("the range " + Hex(*begin.value) + "-" + Hex(*end.value) + " is reversed");
    }
    Fault("the range " + Shown(text) + ": " + reading.problem);
  }
  const FlowHints::Range range = *reading.value;
  if (!image.Holds(range)) Fault("the range " + RangeText(range) + " is not inside the image " + image.Text());
  return range;
}

FlowHints::Range ReadInsideWordRange(std::string_view text, const ImageBounds& image) {
  const FlowHints::Range range = ReadInsideRange(text, image);
  // Both ends count, so 16'1000-16'1003 is 4 bytes. The sum is 32 bits wide because a full
  // 16'0000-16'FFFF gives 65536.
  const std::uint32_t bytes = range.last - range.first + 1U;
  if (bytes % 2 != 0) {
    Fault("the range " + RangeText(range) + " holds " + std::to_string(bytes) + " bytes, not whole words");
  }
  return range;
}

std::uint32_t ReadNumber(std::string_view text, std::string_view what, std::uint32_t lowest, std::uint32_t highest) {
  const TextReading<std::uint32_t> reading = ParseAddress(text, kHighestNumber);
  if (!reading) Fault(std::string(what) + " " + Shown(text) + ": " + reading.problem);
  if (*reading.value < lowest || *reading.value > highest) {
    Fault(std::string(what) + " " + Shown(text) + " is not " + std::to_string(lowest) + " to " +
          std::to_string(highest));
  }
  return *reading.value;
}

}  // namespace vorndis::hints
