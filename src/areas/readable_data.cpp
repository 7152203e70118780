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

void AppendNumber(FieldText& field, std::uint16_t value, int form) {
  field += "16'";
  AppendHex(field, value, form);
}

std::uint32_t BytesLeftInArea(const RunState& state) { return state.currentArea->end - state.bytesRead; }

}  // namespace

void FormatText(RunState& state) {
  state.fields.mnemonic = ".ASCII";
  FieldText& text = state.fields.operand1;
  text = std::string_view("\"");
  // A text of many escapes ends its line early rather than be cut.
  for (std::uint32_t count = 0; count < kTextLineBytes && BytesLeftInArea(state) > 0; ++count) {
    if (text.size() > kTextLineRoom) break;
    ReadByte(state);
    const int b = state.byteValue;
    if (StandsInText(b)) {
      text += static_cast<char>(b);
    } else {
      text += '<';
      AppendNumber(text, static_cast<std::uint16_t>(b), -1);
      text += '>';
    }
  }
  text += '"';
}

void FormatFill(RunState& state) {
  ReadByte(state);
  const int value = state.byteValue;
  std::uint32_t count = 1;
  for (; count < kFillLineBytes && BytesLeftInArea(state) > 0; ++count) ReadByte(state);
  state.fields.mnemonic = ".FILL.8";
  FieldText& items = state.fields.operand1;
  items.clear();
  AppendNumber(items, static_cast<std::uint16_t>(count), count > 0xFF ? -2 : -1);
  items += ',';
  AppendNumber(items, static_cast<std::uint16_t>(value), -1);
  if (state.listing) AppendCharacterColumn(state, items);
}

void FormatHexBytes(RunState& state) {
  state.fields.mnemonic = ".8";
  FieldText& items = state.fields.operand1;
  items.clear();
  for (int count = 0; count < kMaxLineBytes && BytesLeftInArea(state) > 0; ++count) {
    ReadByte(state);
    if (count > 0) items += ',';
    AppendNumber(items, static_cast<std::uint16_t>(state.byteValue), -1);
  }
  if (state.listing) AppendCharacterColumn(state, items);
}

void AppendCharacterColumn(RunState& state, FieldText& field) {
  field += " ; ";
  const int shown = state.byteCount < kMaxLineBytes ? state.byteCount : kMaxLineBytes;
  for (int i = 1; i <= shown; ++i) {
    const int b = state.instructionBytes[static_cast<std::size_t>(i)];
    field += IsPrintable(b) ? static_cast<char>(b) : '.';
  }
}

}  // namespace vorndis
