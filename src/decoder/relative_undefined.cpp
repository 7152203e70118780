// Branch operands and the ".8" lines of undefined opcodes.
#include <cstdint>

#include "control/hex_text.h"
#include "decoder/decoder.h"
#include "passes/source_reader.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

// The one-pass form: the distance from the instruction's first byte, then
// the absolute target after " ; ".
void OnePassRelative(FieldText& text, std::string_view base, int distance, int form, std::string_view target) {
  const auto signedDistance = static_cast<std::int16_t>(distance);
  const bool negative = signedDistance < 0;
  // The negation is done in int, so -32768 becomes 32768, which still fits the unsigned type.
  const auto magnitude = static_cast<std::uint16_t>(negative ? -signedDistance : signedDistance);
  text.assign(base);
  text += "APC";
  text += negative ? "-16'" : "+16'";
  AppendHex(text, magnitude, form);
  text += " ; ";
  text += target;
}

void WriteBranch(RunState& state, FieldText& out, std::uint16_t target, std::string_view base, int distance, int form) {
  // The target is recorded before the pass is tested, so pass 1 collects the branch targets
  // although it writes no text.
  const NameText& name = RecordSymbol(state, target, 16, jumpTarget, SymbolKind::addressKind);
  if (!WritesText(state)) return;
  if (state.onePass) {
    OnePassRelative(out, base, distance, form, name);
  } else {
    out = base;
    out += name;
  }
}

}  // namespace

void FormatShortBranch(RunState& state, FieldText& out) {
  ReadByte(state);
  const int displacement = state.byteValue > 127 ? state.byteValue - 256 : state.byteValue;
  const auto target = static_cast<std::uint16_t>(state.currentAddress + displacement);
  // currentAddress is already two bytes past the start, so adding 2 counts from the first byte. A
  // branch at 0x1000 with 0xFE targets 0x1000: distance 0.
  WriteBranch(state, out, target, "R8^", target - state.currentAddress + 2, 1);
}

// `length` is the size of the whole instruction, prefix included; it affects only the one-pass
// distance, not the target.
void FormatLongBranch(RunState& state, FieldText& out, int length) {
  ReadWord(state);
  const auto target = static_cast<std::uint16_t>(state.currentAddress + state.wordValue);
  WriteBranch(state, out, target, "R16^", target - state.currentAddress + length, 2);
}

void FormatUndefined(RunState& state, int count) {
  if (!WritesText(state)) return;
  LineFields& fields = state.fields;
  fields.mnemonic = ".8";
  fields.operand1.clear();
  // Only the bytes really read: a prefix at the image's end shows alone.
  const int shown = count < state.byteCount ? count : state.byteCount;
  // instructionBytes is filled from index 1, so the loop starts there and includes `shown`.
  for (int i = 1; i <= shown; ++i) {
    if (!fields.operand1.empty()) fields.operand1 += ',';
    fields.operand1 += "16'";
    AppendHex(fields.operand1, state.instructionBytes[static_cast<std::size_t>(i)], -1);
  }
  const std::uint8_t first = state.instructionBytes[1];
  // Only a single byte gets its character; a prefix pair does not, even when its bytes are
  // printable.
  if (count == 1 && first >= 32 && first <= 126) {
    fields.operand1 += "\t; ";
    fields.operand1 += static_cast<char>(first);
  }
}

}  // namespace vorndis
