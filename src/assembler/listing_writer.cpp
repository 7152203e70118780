// The listing of an assembled text, laid out as vorndis lays out its own:
// the address (four digits), TAB, the bytes, TABs up to the source column,
// the source line; three TABs in front of every other non-empty line.
#include "assembler/source_line.h"
#include "vorndis/assembler.h"
#include "vorndis/text_lines.h"

namespace vorndis {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
constexpr std::string_view kListingIndent = "\t\t\t";

void AppendHex(std::string& out, std::uint32_t value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

bool IsListing(std::string_view text) {
  bool listing = false;
  ForEachLine(text, [&](std::string_view line) {
    std::uint16_t address = 0;
    std::string_view bytes;
    listing = listing || assembler::ReadColumns(line, address, bytes);
  });
  return listing;
}

std::string_view LineEnd(std::string_view text) {
  const std::size_t end = text.find('\n');
  return end != std::string_view::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

std::string ListingText(std::string_view text, const AssembledImage& image) {
  const bool listing = IsListing(text);
  const std::string_view lineEnd = LineEnd(text);
  std::string out;
  out.reserve(text.size() * 2);
  std::uint32_t lineNumber = 0;
  std::size_t next = 0;  // the next entry of image.lines
  ForEachLine(text, [&](std::string_view line) {
    ++lineNumber;
    std::string_view source = assembler::ListingSourcePart(line);
    if (listing && source.size() == line.size()) {
      // Lines without columns carry the listing indent already.
      for (std::size_t i = 0; i < kListingIndent.size() && !source.empty() && source.front() == '\t'; ++i) {
        source.remove_prefix(1);
      }
    }
    while (next < image.lines.size() && image.lines[next].lineNumber < lineNumber) ++next;
    if (next < image.lines.size() && image.lines[next].lineNumber == lineNumber) {
      const AssembledLine& placed = image.lines[next];
      AppendHex(out, placed.counter & 0xFFFF, 4);
      out += '\t';
      for (std::uint32_t i = 0; i < placed.byteCount; ++i)
        AppendHex(out, image.bytes[placed.counter - image.origin + i], 2);
      if (placed.byteCount < 4) out += '\t';
      // Eight bytes fill the column: the source's own TAB follows, or one is put there.
      if (placed.byteCount < 8 || (!source.empty() && source.front() != '\t' && source.front() != ' ')) out += '\t';
    } else if (!source.empty()) {
      out += kListingIndent;
    }
    out += source;
    out += lineEnd;
  });
  return out;
}

}  // namespace vorndis
