// The listing as the text of a <pre>: labels and definitions as anchors,
// the first line at each address with an id, names in operands, values and
// comments as links, and 16'hex addresses in comments as links to their
// lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "html/listing_lines.h"
#include "vorndis/platform.h"

namespace vorndis {

// The first line at each address that has one, in address order.
class FirstLines {
 public:
  struct Entry {
    std::uint16_t address;
    std::uint32_t line;
  };
  // Notes `line` at `address` unless a line before it is noted there;
  // true when it is noted.
  bool Note(std::uint16_t address, std::uint32_t line);
  // The entry of `address`, or of the lowest address above it; null when
  // there is none.
  const Entry* Find(std::uint16_t address) const;
  const Entry* AtOrAfter(std::uint16_t address) const;

 private:
  std::vector<Entry> sorted_;
};

// The names the lines define, each with the first line that defines it: an
// open-addressing table of line numbers (the name is read from the line).
class DefinedNames {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFU;
  DefinedNames(const std::vector<ListingLine>& lines, std::size_t count);
  // Notes line `line` (which defines a name) unless a line before it
  // defines the same name.
  void Note(std::uint32_t line);
  // The first line that defines `name`, or kNone.
  std::uint32_t FirstLine(std::string_view name) const { return slots_[SlotOf(name)]; }

 private:
  std::size_t SlotOf(std::string_view name) const;

  const std::vector<ListingLine>& lines_;
  std::vector<std::uint32_t> slots_;
  int shift_ = 0;
};

struct ListingIndex {
  explicit ListingIndex(const std::vector<ListingLine>& lines, std::size_t nameCount) : names(lines, nameCount) {}
  DefinedNames names;                // every name a line defines
  FirstLines firstLines;             // address -> the first line at it
  std::vector<bool> firstAtAddress;  // by line: the first line at its address
};

ListingIndex IndexListing(const std::vector<ListingLine>& lines);

// The lines with LF after each, ready to stand inside <pre>.
// The page goes to a file in blocks of about this size.
inline constexpr std::size_t kPageBlock = 1 << 16;

// With a `sink`, `out` is written there and emptied whenever it holds a
// block.
void AppendListingMarkup(std::string& out, const std::vector<ListingLine>& lines, const ListingIndex& index,
                         OutputFile* sink = nullptr);

}  // namespace vorndis
