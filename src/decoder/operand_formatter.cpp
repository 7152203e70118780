// The operand text of every addressing mode, with the symbols it refers to.
#include <array>
#include <cstdint>
#include <string_view>

#include "control/hex_text.h"
#include "decoder/decoder.h"
#include "passes/source_reader.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

// Indexed by bits 5 and 6 of the post-byte, so the order is that of the register code. Post-byte
// 0xA4 has code 1 and prints as {IY}.
constexpr std::array<ShortText, 4> kIndexRegisters{"IX", "IY", "US", "SS"};

// A direct, extended or program-counter-relative address.
const NameText& RecordAddress(RunState& state, std::uint16_t value, OperandMode mode, bool jumpOperand) {
  // A jump or call operand is a 16-bit jump target whatever the mode. For data the size follows
  // the mode, not the address bytes read: direct8 and direct16 both read one address byte.
  if (jumpOperand) return RecordSymbol(state, value, 16, jumpTarget, SymbolKind::addressKind);
  return RecordSymbol(state, value, HasWordData(mode) ? 16 : 8, dataAccess, SymbolKind::addressKind);
}

const NameText& RecordOffset(RunState& state, std::uint16_t value, std::uint8_t size) {
  // In numbers mode no offset symbol is recorded from here; otherwise the offset carries no flags,
  // so it counts neither as a data access nor as a jump target.
  if (state.vorn.immediateText == ImmediateText::numbers) return NumberName(state, value, size);
  return RecordSymbol(state, value, size, kNoFlags, SymbolKind::offsetKind);
}

// A literal piece keeps its length as part of its type, so that its copy is
// of fixed length.
template <std::size_t N>
void AppendPiece(FieldText& out, const char (&literal)[N]) {
  // N counts the terminating zero: "{" has N = 2 and appends one character.
  out.append(std::string_view(literal, N - 1));
}
template <typename Text>
void AppendPiece(FieldText& out, const Text& text) {
  out += text;
}

// The operand text from its parts; nothing in pass 1, which writes no line.
template <typename... Pieces>
void Join(const RunState& state, FieldText& out, const Pieces&... pieces) {
  // The arguments are evaluated before this test, so a RecordSymbol call inside an argument list
  // still runs in pass 1, where the symbols are needed.
  if (!WritesText(state)) return;
  // The old text goes first, so no piece may refer to `out`, and callers add trailing characters
  // after Join, not before it.
  out.clear();
  (AppendPiece(out, pieces), ...);
}

// A signed offset as sign and magnitude.
std::string_view SplitSign(int value, int& magnitude) {
  // Zero counts as positive: -5 gives "-" and 5, 0 gives "+" and 0.
  magnitude = value < 0 ? -value : value;
  return value < 0 ? "-" : "+";
}

// The displacement counts from the byte after the instruction, so the target is worked out only
// after the read has moved currentAddress there. A three-byte instruction at 0x1000 with
// displacement 0xFE reaches 0x1003 - 2 = 0x1001.
void FormatProgramCounterRelative(RunState& state, int postByte, OperandMode mode, bool jumpOperand, FieldText& out) {
  std::uint16_t target = 0;
  FieldText base;
  int form = 0;
  if ((postByte & 0x01) != 0) {
    ReadWord(state);
    // The cast wraps at 16 bits, so a backward word needs no sign handling: 0x1004 + 0xFFFC gives
    // 0x1000.
    target = static_cast<std::uint16_t>(state.currentAddress + state.wordValue);
    base = "R16^";
    form = 2;
  } else {
    ReadByte(state);
    const int displacement = state.byteValue > 127 ? state.byteValue - 256 : state.byteValue;
    target = static_cast<std::uint16_t>(state.currentAddress + displacement);
    base = "R8^";
    form = 1;
  }
  if (state.onePass) {
    int magnitude = 0;
    // One-pass text counts from the instruction's first byte, not from its end. The 16-bit cast
    // keeps a distance across the address wrap short: from 0x0010 to 0xFFF0 it is -32.
    const std::string_view sign = SplitSign(static_cast<std::int16_t>(target - state.instructionAddress), magnitude);
    base += "APC";
    base += sign;
    base += "16'";
    AppendHex(base, static_cast<std::uint16_t>(magnitude), form);
  }
  const bool indirect = (postByte & 0x10) != 0;
  // The indirect cell holds an address, so it is recorded with 16 bits even when the instruction
  // itself works on a byte.
  const NameText& name =
      indirect ? RecordSymbol(state, target, 16, jumpOperand ? jumpTarget : dataAccess, SymbolKind::addressKind)
               : RecordAddress(state, target, mode, jumpOperand);
  // In one-pass text the distance already stands in `base`, so the name is left out, though the
  // symbol has been recorded above.
  const std::string_view shownName = state.onePass ? std::string_view() : std::string_view(name);
  if (indirect) {
    Join(state, out, "{", base, shownName, "}");
  } else {
    Join(state, out, base, shownName);
  }
}

void FormatConstantOffsetForm(RunState& state, int form, std::string_view base, FieldText& out) {
  if (form == 0x08) {
    ReadByte(state);
    int magnitude = 0;
    // The byte is sign-extended by hand and recorded as a magnitude: 0xFB shows a minus sign and
    // the offset 5.
    const std::string_view sign =
        SplitSign(state.byteValue >= 0x80 ? state.byteValue - 256 : state.byteValue, magnitude);
    Join(state, out, base, sign, "A8^", RecordOffset(state, static_cast<std::uint16_t>(magnitude), 8));
  } else if (form == 0x18) {
    // No sign is split off: the offset is recorded as its 16-bit value.
    ReadByte(state);
    // 0xFB becomes 0xFFFB here and stands behind a plus sign, which gives the same address modulo
    // 0x10000.
    const auto value = static_cast<std::uint16_t>(state.byteValue >= 0x80 ? state.byteValue | 0xFF00 : state.byteValue);
    Join(state, out, "{", base, "+A8^", RecordOffset(state, value, 8));
    out += '}';
  } else {
    ReadWord(state);
    const NameText& name = RecordOffset(state, state.wordValue, 16);
    // The two literals differ in length, so the conditional yields a plain pointer and the general
    // AppendPiece takes it.
    Join(state, out, form == 0x19 ? "{" : "", base, "+16^", name);
    if (form == 0x19) out += '}';
  }
}

// The post-byte forms with bit 7 set; f is the post-byte AND 0x1F.
void FormatIndexedForm(RunState& state, int form, int registerIndex, FieldText& out) {
  const ShortText& reg = kIndexRegisters[static_cast<std::size_t>(registerIndex)];
  FieldText base = std::string_view("{");
  base += reg;
  base += '}';
  // Forms 0x0C, 0x0D, 0x1C and 0x1D do not get here, since FormatIndexed takes them as
  // program-counter-relative; 0x1F arrives only from post-bytes other than 0x9F.
  switch (form) {
    case 0x00: Join(state, out, "{", reg, "+1+}"); break;
    case 0x01: Join(state, out, "{", reg, "+2+}"); break;
    case 0x02: Join(state, out, "{-1-", reg, "}"); break;
    case 0x03: Join(state, out, "{-2-", reg, "}"); break;
    case 0x04: out = base; break;
    case 0x05: Join(state, out, base, "+{B}"); break;
    case 0x06: Join(state, out, base, "+{A}"); break;
    case 0x0B: Join(state, out, base, "+{AB}"); break;
    case 0x11: Join(state, out, "{{", reg, "+2+}}"); break;
    case 0x13: Join(state, out, "{{-2-", reg, "}}"); break;
    case 0x14: Join(state, out, "{", base, "}"); break;
    case 0x15: Join(state, out, "{", base, "+{B}}"); break;
    case 0x16: Join(state, out, "{", base, "+{A}}"); break;
    case 0x1B: Join(state, out, "{", base, "+{AB}}"); break;
    case 0x08:
    case 0x09:
    case 0x18:
    case 0x19: FormatConstantOffsetForm(state, form, base, out); break;
    default:
      // Undefined forms read no further byte; bit 4 still means indirect.
      if ((form & 0x10) != 0) {
        Join(state, out, "{", base, "+?}");
      } else {
        Join(state, out, base, "+?");
      }
      break;
  }
}

void FormatIndexed(RunState& state, OperandMode mode, bool jumpOperand, FieldText& out) {
  ReadByte(state);
  const int postByte = state.byteValue;
  // This one value is tested before the register bits are looked at; otherwise it would fall
  // through to form 0x1F and print as undefined. The cell is a data access even for a jump.
  if (postByte == 0x9F) {
    // Extended indirect: the operand names the place that holds the address.
    ReadWord(state);
    Join(state, out, "{16^", RecordSymbol(state, state.wordValue, 16, dataAccess, SymbolKind::addressKind), "}");
    return;
  }
  // The mask leaves out the register bits, the indirect bit 4 and the size bit 0, so 0x8C, 0x8D,
  // 0x9C and 0x9D match with any register code.
  if ((postByte & 0x8E) == 0x8C) {
    FormatProgramCounterRelative(state, postByte, mode, jumpOperand, out);
    return;
  }
  const int registerIndex = (postByte >> 5) & 0x03;
  if (postByte < 0x80) {
    int value = postByte & 0x1F;
    // Five bits in two's complement give -16 to 15. Post-byte 0x3E has register code 1 and value
    // 30, hence IY and -2.
    if (value >= 16) value -= 32;
    int magnitude = 0;
    const std::string_view sign = SplitSign(value, magnitude);
    const NameText& name = RecordOffset(state, static_cast<std::uint16_t>(magnitude), 5);
    Join(state, out, "{", kIndexRegisters[static_cast<std::size_t>(registerIndex)], "}");
    out += sign;
    out += "A5^";
    out += name;
    return;
  }
  FormatIndexedForm(state, postByte & 0x1F, registerIndex, out);
}

}  // namespace

// Each mode reads its operand bytes in every pass, so afterwards currentAddress is past the
// operand. The mnemonic must already be set, because the 16-bit immediate case looks at it.
void FormatOperand(RunState& state, OperandMode mode, bool jumpOperand, FieldText& out) {
  switch (mode) {
    case OperandMode::immediate8:
      ReadByte(state);
      if (state.vorn.immediateText == ImmediateText::numbers) {
        Join(state, out, "#", ByteImmediateNumber(state));
        break;
      }
      Join(state, out, "#",
           RecordSymbol(state, static_cast<std::uint16_t>(state.byteValue), 8, kNoFlags, SymbolKind::immediateKind));
      break;
    case OperandMode::immediate16: {
      ReadWord(state);
      // Only the equates setting makes each word an immediate symbol directly; the others let
      // WordImmediateName decide whether the word is a named address.
      const NameText& name = state.vorn.immediateText == ImmediateText::equates
                                 ? RecordSymbol(state, state.wordValue, 16, kNoFlags, SymbolKind::immediateKind)
                                 : WordImmediateName(state);
      Join(state, out, state.fields.mnemonic == "MOVE" ? "#I16^" : "#", name);
      break;
    }
    case OperandMode::direct8:
    case OperandMode::direct16:
      ReadByte(state);
      // Only the low address byte is known here, so the recorded value is 0 to 255 and the page
      // stays in the text as [P].
      Join(state, out, "[P]+", RecordAddress(state, static_cast<std::uint16_t>(state.byteValue), mode, jumpOperand));
      break;
    case OperandMode::extended8:
    case OperandMode::extended16:
      ReadWord(state);
      Join(state, out, "16^", RecordAddress(state, state.wordValue, mode, jumpOperand));
      break;
    case OperandMode::indexed8:
    case OperandMode::indexed16: FormatIndexed(state, mode, jumpOperand, out); break;
  }
}

}  // namespace vorndis
