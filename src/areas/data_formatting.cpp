// The lines of data areas: a string (".ASCII"), a list of bytes (".8") or a
// run of equal bytes (".FILL.8"), of one to eight bytes each, never past the
// end of the area.
#include "areas/areas.h"
#include "control/hex_text.h"
#include "passes/passes.h"

namespace vorndis {
namespace {

bool IsPrintable(int b) { return b >= 0x20 && b <= 0x7E; }
// The double quote would close the string and "<" would open an escape.
bool IsStringCharacter(int b) { return IsPrintable(b) && b != '"' && b != '<'; }
bool IsQuotedListItem(int b) { return IsPrintable(b) && b != '"'; }

// A byte or a count (below 256) as 16'<digits> without leading zero, after
// `lead`, whose length is part of its type.
template <std::size_t N>
void AppendNumber(FieldText& items, const char (&lead)[N], int value) {
  items += std::string_view(lead, N - 1);
  if (value >= 16) items += kHexDigits[(value >> 4) & 0xF];
  items += kHexDigits[value & 0xF];
}

// The first byte is always read; the others only while they lie in the area.
bool ReadNextByteOfLine(RunState& state, int& count) {
  if (count >= kMaxLineBytes || state.bytesRead >= state.currentArea->end) return false;
  ReadByte(state);
  ++count;
  return true;
}

void FormatString(RunState& state, int first) {
  FieldText& items = state.fields.operand1;
  state.fields.mnemonic = ".ASCII";
  items.assign(1, '"');
  items += static_cast<char>(first);
  int count = 1;
  while (ReadNextByteOfLine(state, count)) {
    const int b = state.byteValue;
    if (!IsStringCharacter(b)) {
      // The string ends with this byte, escaped.
      AppendNumber(items, "<16'", b);
      items += ">\"";
      return;
    }
    items += static_cast<char>(b);
  }
  items += '"';
}

void FormatByteList(RunState& state, int first) {
  FieldText& items = state.fields.operand1;
  state.fields.mnemonic = ".8";
  items.clear();
  AppendNumber(items, "16'", first);
  int count = 1;
  bool allEqual = true;
  while (ReadNextByteOfLine(state, count)) {
    const int b = state.byteValue;
    if (IsQuotedListItem(b)) {
      items += ",\"";
      items += static_cast<char>(b);
      items += '"';
    } else {
      AppendNumber(items, ",16'", b);
    }
    allEqual = allEqual && b == first;
  }
  if (allEqual) {
    state.fields.mnemonic = ".FILL.8";
    items.clear();
    AppendNumber(items, "16'", count);
    AppendNumber(items, ",16'", first);
  }
}

}  // namespace

void FormatData(RunState& state) {
  ReadByte(state);
  const int first = state.byteValue;
  if (IsStringCharacter(first)) {
    FormatString(state, first);
  } else {
    FormatByteList(state, first);
  }
}

}  // namespace vorndis
