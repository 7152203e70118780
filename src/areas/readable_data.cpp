// The flow mode's lines of byte data, for a reader: text as ".ASCII" lines
// of up to 32 bytes (every byte that cannot stand in the text escaped),
// runs of equal bytes as one ".FILL.8" line, and the rest as ".8" lines of
// hexadecimal bytes, up to eight. In a listing a line of bytes ends with
// the bytes as characters.
#include "areas/areas.h"
#include "control/hex_text.h"
#include "passes/source_reader.h"

namespace vorndis {
namespace {

bool IsPrintable(int b) { return b >= 0x20 && b <= 0x7E; }

// The text of a data line, built in place and moved into its field as one
// block (the field cuts it to its capacity; no line here reaches it but a
// character column behind long names).
class LineText {
 public:
  void Put(char c) { text_[size_++] = c; }
  template <std::size_t N>
  void Put(const char (&literal)[N]) {
    for (std::size_t i = 0; i + 1 < N; ++i) text_[size_++] = literal[i];
  }
  // 16' and the digits of a byte or a count, without leading zeros.
  void PutNumber(std::uint32_t value) {
    Put("16'");
    int shift = 12;
    while (shift > 0 && (value >> shift) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) Put(kHexDigits[(value >> shift) & 0xF]);
  }
  std::size_t size() const { return size_; }
  const char* Text() const { return text_; }
  void MoveTo(FieldText& field) const { field.assign_block(text_, size_ < kRoom ? size_ : kRoom); }

 private:
  static constexpr std::size_t kRoom = 96;
  static_assert(kRoom <= kTextCapacity + kTextSlack);
  char text_[kRoom + 16]{};
  std::size_t size_ = 0;
};

std::uint32_t BytesLeftInArea(const RunState& state) { return state.currentArea->end - state.bytesRead; }

// Pass 1 writes no line: it only moves over the line's bytes.
void SkipLine(RunState& state, std::uint32_t most) {
  const std::uint32_t left = BytesLeftInArea(state);
  for (std::uint32_t count = left < most ? left : most; count > 0; --count) ReadByte(state);
}

void PutCharacterColumn(const RunState& state, LineText& line) {
  line.Put(" ; ");
  const int shown = state.byteCount < kMaxLineBytes ? state.byteCount : kMaxLineBytes;
  for (int i = 1; i <= shown; ++i) {
    const int b = state.instructionBytes[static_cast<std::size_t>(i)];
    line.Put(IsPrintable(b) ? static_cast<char>(b) : '.');
  }
}

}  // namespace

void FormatText(RunState& state) {
  if (!state.secondPass) {
    SkipLine(state, kTextLineBytes);
    return;
  }
  state.fields.mnemonic = ".ASCII";
  LineText text;
  text.Put('"');
  // A text of many escapes ends its line early rather than be cut.
  for (std::uint32_t count = 0; count < kTextLineBytes && BytesLeftInArea(state) > 0; ++count) {
    if (!AtImageEnd(state) && !FitsInTextLine(text.size(), state.readBuffer[state.readPos])) break;
    ReadByte(state);
    const int b = state.byteValue;
    if (StandsInText(b)) {
      text.Put(static_cast<char>(b));
    } else {
      text.Put('<');
      text.PutNumber(static_cast<std::uint32_t>(b));
      text.Put('>');
    }
  }
  text.Put('"');
  text.MoveTo(state.fields.operand1);
}

void FormatFill(RunState& state) {
  if (!state.secondPass) {
    SkipLine(state, kFillLineBytes);
    return;
  }
  ReadByte(state);
  const int value = state.byteValue;
  std::uint32_t count = 1;
  for (; count < kFillLineBytes && BytesLeftInArea(state) > 0; ++count) ReadByte(state);
  state.fields.mnemonic = ".FILL.8";
  LineText items;
  items.PutNumber(count);
  items.Put(',');
  items.PutNumber(static_cast<std::uint32_t>(value));
  if (state.listing) PutCharacterColumn(state, items);
  items.MoveTo(state.fields.operand1);
}

void FormatHexBytes(RunState& state) {
  if (!state.secondPass) {
    SkipLine(state, kMaxLineBytes);
    return;
  }
  state.fields.mnemonic = ".8";
  LineText items;
  for (int count = 0; count < kMaxLineBytes && BytesLeftInArea(state) > 0; ++count) {
    ReadByte(state);
    if (count > 0) items.Put(',');
    items.PutNumber(static_cast<std::uint32_t>(state.byteValue));
  }
  if (state.listing) PutCharacterColumn(state, items);
  items.MoveTo(state.fields.operand1);
}

void AppendCharacterColumn(RunState& state, FieldText& field) {
  LineText column;
  PutCharacterColumn(state, column);
  field.append(std::string_view(column.Text(), column.size()));
}

}  // namespace vorndis
