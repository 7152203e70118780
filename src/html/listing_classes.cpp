// The map's classes read back from the listing, for a page made from a
// listing alone.
#include <algorithm>
#include <array>

#include "html/html_page.h"
#include "html/image_map.h"
#include "html/listing_lines.h"

namespace vorndis {
namespace {

struct MnemonicClass {
  std::string_view prefix;
  MapClass value;
};
// The data directives by the class their bytes are; the first matching
// prefix decides, anything else is an instruction.
constexpr std::array<MnemonicClass, 4> kDirectiveClasses = {{
    {".ASCII", MapClass::string},
    {".FILL", MapClass::fill},
    {".16", MapClass::table},
    {".", MapClass::data},
}};

MapClass ClassOfMnemonic(std::string_view mnemonic) {
  for (const MnemonicClass& row : kDirectiveClasses) {
    if (mnemonic.substr(0, row.prefix.size()) == row.prefix) return row.value;
  }
  return MapClass::code;
}

// A byte column shows at most eight bytes: a longer data line (a text, a
// fill) runs up to the next line with an address.
constexpr std::size_t kShownBytes = 8;

std::size_t LineLength(const std::vector<ListingLine>& lines, std::size_t i) {
  for (std::size_t next = i + 1; next < lines.size(); ++next) {
    if (lines[next].kind != ListingLineKind::kAddressed) continue;
    const std::size_t distance = static_cast<std::uint16_t>(lines[next].address - lines[i].address);
    return distance > kShownBytes && ClassOfMnemonic(lines[i].mnemonic()) != MapClass::code ? distance : kShownBytes;
  }
  return kShownBytes;
}

}  // namespace

std::vector<MapClass> ClassesFromListing(std::string_view listing, std::uint16_t base, std::size_t size) {
  return ClassesFromLines(ParseListing(listing), base, size);
}

std::vector<MapClass> ClassesFromLines(const std::vector<ListingLine>& lines, std::uint16_t base, std::size_t size) {
  std::vector<MapClass> classes(size, MapClass::gap);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ListingLine& line = lines[i];
    if (line.kind != ListingLineKind::kAddressed) continue;
    const std::size_t offset = static_cast<std::uint16_t>(line.address - base);
    if (offset >= size) continue;
    std::size_t count = std::min(line.bytes().size() / 2, size - offset);
    if (count == kShownBytes) count = std::min(LineLength(lines, i), size - offset);
    std::fill_n(classes.begin() + static_cast<std::ptrdiff_t>(offset), count, ClassOfMnemonic(line.mnemonic()));
  }
  return classes;
}

}  // namespace vorndis
