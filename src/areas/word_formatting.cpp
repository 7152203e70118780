// The lines of word areas: ".16" with up to four 16-bit words, high byte
// first, each the name of its value where that value is a jump target (the
// values of code pointers and vectors always are), else 16' and its digits.
// A line ends at the end of its table; the vectors go one to a line with
// their names in a comment.
#include <array>
#include <string_view>

#include "areas/areas.h"
#include "control/hex_text.h"
#include "passes/source_reader.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

constexpr int kWordsPerLine = 4;

struct VectorName {
  std::uint16_t address;
  std::string_view name;
};
constexpr std::array<VectorName, 7> kVectorNames{{
    {0xFFF2, "SWI3"},
    {0xFFF4, "SWI2"},
    {0xFFF6, "FIRQ"},
    {0xFFF8, "IRQ"},
    {0xFFFA, "SWI"},
    {0xFFFC, "NMI"},
    {0xFFFE, "RESET"},
}};

std::string_view VectorNameAt(std::uint16_t address) {
  for (const VectorName& vector : kVectorNames) {
    if (vector.address == address) return vector.name;
  }
  return {};
}

// The text of one word's value.
void AppendWordItem(RunState& state, AreaContent content, std::uint16_t value, FieldText& items) {
  if (content == AreaContent::words) {
    if (NameJumpTargetAt(state, value)) {
      items += state.symbolName;
    } else {
      items += "16'";
      AppendHex(items, value, -2);
    }
    return;
  }
  items += RecordSymbol(state, value, 16, jumpTarget, SymbolKind::addressKind);
}

}  // namespace

void FormatWords(RunState& state) {
  const AreaEntry& area = *state.currentArea;
  if (area.end - state.bytesRead < 2) {
    FormatHexBytes(state);  // an odd byte at the end of the table
    return;
  }
  state.fields.mnemonic = ".16";
  FieldText& items = state.fields.operand1;
  items.clear();
  const int perLine = area.content == AreaContent::vectors ? 1 : kWordsPerLine;
  std::string_view vector;
  for (int count = 0; count < perLine && area.end - state.bytesRead >= 2; ++count) {
    const std::uint16_t address = state.currentAddress;
    ReadWord(state);
    if (count > 0) items += ',';
    AppendWordItem(state, area.content, state.wordValue, items);
    vector = VectorNameAt(address);
  }
  if (area.content == AreaContent::vectors && !vector.empty()) {
    items += " ; ";
    items += vector;
  } else if (state.listing) {
    AppendCharacterColumn(state, items);
  }
}

}  // namespace vorndis
