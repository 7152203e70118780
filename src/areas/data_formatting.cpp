// The lines of data areas: a string (".ASCII"), a list of bytes (".8") or a
// run of equal bytes (".FILL.8"), of one to eight bytes each, never past the
// end of the area.
#include <cstddef>

#include "areas/areas.h"
#include "control/hex_text.h"
#include "passes/output_writer.h"
#include "passes/source_reader.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

bool IsPrintable(int b) { return b >= 0x20 && b <= 0x7E; }
// The double quote would close the string and "<" would open an escape.
bool IsStringCharacter(int b) { return IsPrintable(b) && b != '"' && b != '<'; }
bool IsQuotedListItem(int b) { return IsPrintable(b) && b != '"'; }

// The items of a data line, built in place. Eight items of at most six
// characters never reach the field's capacity, so nothing is ever cut.
class Items {
 public:
  void Put(char c) { text_[size_++] = c; }
  template <std::size_t N>
  void Put(const char (&literal)[N]) {
    size_ = static_cast<std::size_t>(line_pieces::Put(text_ + size_, literal) - text_);
  }
  // A byte or a count (below 256) as 16'<digits> without leading zero.
  void PutNumber(int value) {
    Put("16'");
    if (value >= 16) Put(kHexDigits[(value >> 4) & 0xF]);
    Put(kHexDigits[value & 0xF]);
  }
  void Clear() { size_ = 0; }
  void MoveTo(FieldText& field) const { field.assign_block(text_, size_); }

 private:
  static constexpr std::size_t kRoom = 64;
  static_assert(std::size_t{kMaxLineBytes} * 6 <= kTextCapacity && kTextCapacity <= kRoom);
  char text_[kRoom]{};
  std::size_t size_ = 0;
};

// The first byte is always read; the others only while they lie in the area.
bool ReadNextByteOfLine(RunState& state, int& count) {
  if (count >= kMaxLineBytes || state.bytesRead >= state.currentArea->end) return false;
  ReadByte(state);
  ++count;
  return true;
}

void FormatString(RunState& state, int first, Items& items) {
  state.fields.mnemonic = ".ASCII";
  items.Put('"');
  items.Put(static_cast<char>(first));
  int count = 1;
  while (ReadNextByteOfLine(state, count)) {
    const int b = state.byteValue;
    if (!IsStringCharacter(b)) {
      // The string ends with this byte, escaped.
      items.Put('<');
      items.PutNumber(b);
      items.Put(">\"");
      return;
    }
    items.Put(static_cast<char>(b));
  }
  items.Put('"');
}

void FormatByteList(RunState& state, int first, Items& items) {
  state.fields.mnemonic = ".8";
  items.PutNumber(first);
  int count = 1;
  bool allEqual = true;
  while (ReadNextByteOfLine(state, count)) {
    const int b = state.byteValue;
    items.Put(',');
    if (IsQuotedListItem(b)) {
      items.Put('"');
      items.Put(static_cast<char>(b));
      items.Put('"');
    } else {
      items.PutNumber(b);
    }
    allEqual = allEqual && b == first;
  }
  if (allEqual) {
    state.fields.mnemonic = ".FILL.8";
    items.Clear();
    items.PutNumber(count);
    items.Put(',');
    items.PutNumber(first);
  }
}

// Every content but the classic bytes: the flow mode's, and area detection's
// in a run with names. Their data lines get label lines.
[[gnu::noinline]] void FormatOtherData(RunState& state) {
  if (state.vorn.labelsInData && state.secondPass) WriteLabelAt(state);
  switch (state.currentArea->content) {
    case AreaContent::bytes:
    case AreaContent::labelledBytes: FormatByteData(state); break;
    case AreaContent::text: FormatText(state); break;
    case AreaContent::fill: FormatFill(state); break;
    case AreaContent::hexBytes: FormatHexBytes(state); break;
    case AreaContent::words:
    case AreaContent::codePointers:
    case AreaContent::vectors: FormatWords(state); break;
  }
}

}  // namespace

void FormatData(RunState& state) {
  if (state.currentArea->content == AreaContent::bytes) {
    FormatByteData(state);
  } else {
    FormatOtherData(state);
  }
}

void FormatInstructionAsData(RunState& state) {
  LineFields& fields = state.fields;
  FieldText instruction = fields.mnemonic;
  if (!fields.condition.empty()) {
    instruction += ',';
    instruction += fields.condition;
  }
  if (!fields.operand1.empty()) {
    instruction += ' ';
    instruction += fields.operand1;
  }
  if (!fields.operand2.empty()) {
    instruction += ',';
    instruction += fields.operand2;
  }
  Items items;
  for (int i = 1; i <= state.byteCount && i <= kMaxLineBytes; ++i) {
    if (i > 1) items.Put(',');
    items.PutNumber(state.instructionBytes[static_cast<std::size_t>(i)]);
  }
  fields.mnemonic = ".8";
  fields.condition.clear();
  items.MoveTo(fields.operand1);
  fields.operand1 += " ; ";
  fields.operand1 += instruction;
  fields.operand2.clear();
}

void FormatByteData(RunState& state) {
  ReadByte(state);
  const int first = state.byteValue;
  Items items;
  if (IsStringCharacter(first)) {
    FormatString(state, first, items);
  } else {
    FormatByteList(state, first, items);
  }
  items.MoveTo(state.fields.operand1);
}

}  // namespace vorndis
