// The operand forms the decoder writes, read back.
#include <array>

#include "assembler/operands.h"

namespace vorndis::assembler {
namespace {

// Post-bytes of the forms with bit 7 set (register bits 00).
constexpr std::uint8_t kPostIncrement1 = 0x80;
constexpr std::uint8_t kPostIncrement2 = 0x81;
constexpr std::uint8_t kPreDecrement1 = 0x82;
constexpr std::uint8_t kPreDecrement2 = 0x83;
constexpr std::uint8_t kNoOffset = 0x84;
constexpr std::uint8_t kOffsetB = 0x85;
constexpr std::uint8_t kOffsetA = 0x86;
constexpr std::uint8_t kUndefinedForm = 0x87;      // the lowest form that names nothing
constexpr std::uint8_t kUndefinedIndirect = 0x90;  // the same with bit 4 (indirect) set
constexpr std::uint8_t kOffset8 = 0x88;
constexpr std::uint8_t kOffset16 = 0x89;
constexpr std::uint8_t kOffsetAB = 0x8B;
constexpr std::uint8_t kRelative8 = 0x8C;
constexpr std::uint8_t kRelative16 = 0x8D;
constexpr std::uint8_t kIndirectBit = 0x10;
constexpr std::uint8_t kExtendedIndirect = 0x9F;

// Reads an index register name; returns its post-byte register bits.
std::uint8_t ReadIndexRegister(Scanner& in) {
  const std::string_view rest = in.Rest();
  if (rest.size() >= 2) {
    const int bits = rest[0] == 'I'   ? (rest[1] == 'X'   ? 0
                                         : rest[1] == 'Y' ? 1
                                                          : -1)
                     : rest[1] == 'S' ? (rest[0] == 'U'   ? 2
                                         : rest[0] == 'S' ? 3
                                                          : -1)
                                      : -1;
    if (bits >= 0) {
      in.Skip(2);
      return static_cast<std::uint8_t>(bits << 5);
    }
  }
  Fail("expected IX, IY, US or SS at " + Shown(in.Rest()));
}

// R8^value, R16^value or R8^APC+16'05, after "R".
void ReadRelative(Scanner& in, Operand& operand, int defaultBase) {
  if (in.Take("8^")) {
    operand.offset = IndexOffset::relative8;
  } else if (in.Take("16^")) {
    operand.offset = IndexOffset::relative16;
  } else {
    Fail("expected R8^ or R16^ at " + Shown(in.Rest()));
  }
  if (in.Take("APC")) {
    const bool negative = in.Peek() == '-';
    if (!in.Take('+') && !in.Take('-')) Fail("expected + or - after APC");
    operand.distance = true;
    operand.term.number = in.ReadNumber(defaultBase);
    if (negative) operand.term.number = -operand.term.number;
  } else {
    operand.term = in.ReadTerm(defaultBase);
  }
}

// After "{R}": nothing, +{A}, +{B}, +{AB}, +?, a sign and A5^ or A8^ and a
// value, or +16^ and a value.
// +{AB}, +{A}, +{B} or +?: the post-byte form, or false.
bool TakeRegisterOffset(Scanner& in, Operand& operand, std::uint8_t& form) {
  const std::string_view rest = in.Rest();
  if (rest.size() < 2 || rest[0] != '+' || (rest[1] != '{' && rest[1] != '?')) return false;
  if (in.Take("+{AB}")) {
    form = kOffsetAB;
  } else if (in.Take("+{A}")) {
    form = kOffsetA;
  } else if (in.Take("+{B}")) {
    form = kOffsetB;
  } else if (in.Take("+?")) {
    form = kUndefinedForm;
    operand.undefinedForm = true;
  } else {
    return false;
  }
  return true;
}

// A5^, A8^ or 16^ after the sign: the post-byte form and the offset's size.
void ReadOffsetSize(Scanner& in, Operand& operand, std::uint8_t& form) {
  const std::string_view rest = in.Rest();
  const char size = rest.size() >= 3 && rest[2] == '^' ? rest[1] : '\0';
  if (rest.starts_with('A') && size == '5') {
    form = 0;
    operand.offset = IndexOffset::fiveBit;
  } else if (rest.starts_with('A') && size == '8') {
    form = kOffset8;
    operand.offset = IndexOffset::eightBit;
  } else if (rest.starts_with('1') && size == '6') {
    form = kOffset16;
    operand.offset = IndexOffset::sixteenBit;
  } else {
    Fail("expected A5^, A8^ or 16^ at " + Shown(rest));
  }
  in.Skip(3);
}

void ReadOffset(Scanner& in, Operand& operand, int defaultBase) {
  std::uint8_t form = kNoOffset;
  if (!TakeRegisterOffset(in, operand, form) && (in.Peek() == '+' || in.Peek() == '-')) {
    operand.negative = in.Peek() == '-';
    in.Skip(1);
    ReadOffsetSize(in, operand, form);
    operand.term = in.ReadTerm(defaultBase);
  }
  operand.postByte = static_cast<std::uint8_t>(operand.postByte | form);
}

// One pair of braces and what follows it: {IX}..., {IX+1+}, {-2-IX}.
void ReadIndexedBody(Scanner& in, Operand& operand, int defaultBase) {
  in.Expect('{', "before the index register");
  if (in.Take('-')) {
    const bool two = in.Take('2');
    if (!two && !in.Take('1')) Fail("expected {-1-R} or {-2-R}");
    in.Expect('-', "after the decrement");
    operand.postByte = static_cast<std::uint8_t>(ReadIndexRegister(in) | (two ? kPreDecrement2 : kPreDecrement1));
    in.Expect('}', "after the register");
    return;
  }
  operand.postByte = ReadIndexRegister(in);
  if (in.Take('+')) {
    const bool two = in.Take('2');
    if (!two && !in.Take('1')) Fail("expected {R+1+} or {R+2+}");
    in.Expect('+', "after the increment");
    in.Expect('}', "after the increment");
    operand.postByte = static_cast<std::uint8_t>(operand.postByte | (two ? kPostIncrement2 : kPostIncrement1));
    return;
  }
  in.Expect('}', "after the register");
  ReadOffset(in, operand, defaultBase);
}

// The forms that have an indirect variant, and its post-byte.
void MakeIndirect(Operand& operand) {
  const std::uint8_t form = operand.postByte & 0x9F;
  const bool allowed = form == kPostIncrement2 || form == kPreDecrement2 || form == kNoOffset || form == kOffsetA ||
                       form == kOffsetB || form == kOffsetAB || form == kOffset8 || form == kOffset16 ||
                       form == kUndefinedForm;
  if (!allowed || operand.offset == IndexOffset::fiveBit) Fail("this indexed form has no indirect variant");
  if (form == kUndefinedForm) {
    operand.postByte = static_cast<std::uint8_t>((operand.postByte & 0x60) | kUndefinedIndirect);
  } else {
    operand.postByte = static_cast<std::uint8_t>(operand.postByte | kIndirectBit);
  }
}

// Everything in braces, the opening brace not yet read.
void ReadBraced(Scanner& in, Operand& operand, int defaultBase) {
  operand.kind = OperandKind::indexed;
  if (in.Take("{16^")) {
    operand.term = in.ReadTerm(defaultBase);
    operand.postByte = kExtendedIndirect;
    operand.offset = IndexOffset::address;
    in.Expect('}', "after the address");
  } else if (in.Take("{R")) {
    ReadRelative(in, operand, defaultBase);
    operand.postByte =
        static_cast<std::uint8_t>((operand.offset == IndexOffset::relative8 ? kRelative8 : kRelative16) | kIndirectBit);
    in.Expect('}', "after the relative address");
  } else if (in.Rest().size() > 1 && in.Rest()[1] == '{') {
    in.Skip(1);
    ReadIndexedBody(in, operand, defaultBase);
    MakeIndirect(operand);
    in.Expect('}', "to close the indirection");
  } else {
    ReadIndexedBody(in, operand, defaultBase);
  }
}

// R8^... or R16^... as an operand of its own.
void ReadBareRelative(Scanner& in, Operand& operand, int defaultBase) {
  operand.kind = OperandKind::relative;
  in.Skip(1);
  ReadRelative(in, operand, defaultBase);
}

bool TakeRegister(Scanner& in, Reg& reg) {
  const std::string_view rest = in.Rest();
  if (rest.empty()) return false;
  const char second = rest.size() > 1 ? rest[1] : '\0';
  std::size_t length = 2;
  switch (rest[0]) {
    case 'A':
      reg = second == 'B' ? Reg::AB : Reg::A;
      length = second == 'B' ? 2 : 1;
      break;
    case 'B':
      reg = Reg::B;
      length = 1;
      break;
    case 'F':
      reg = Reg::F;
      length = 1;
      break;
    case 'P':
      reg = second == 'C' ? Reg::PC : Reg::P;
      length = second == 'C' ? 2 : 1;
      break;
    case 'I':
      if (second != 'X' && second != 'Y') return false;
      reg = second == 'X' ? Reg::IX : Reg::IY;
      break;
    case 'U':
      if (second != 'S') return false;
      reg = Reg::US;
      break;
    case 'S':
      if (second != 'S') return false;
      reg = Reg::SS;
      break;
    case 'R':
      if (!in.Take("R_?")) return false;
      reg = Reg::unknown;
      return true;
    default: return false;
  }
  in.Skip(length);
  return true;
}

// A register, or several joined by "|".
void ReadRegisters(Scanner& in, Operand& operand) {
  Reg reg = Reg::none;
  if (!TakeRegister(in, reg)) Fail("unknown operand " + Shown(in.Rest()));
  operand.kind = OperandKind::registerName;
  operand.reg = reg;
  operand.registers = RegisterBit(reg);
  while (in.Take('|')) {
    if (!TakeRegister(in, reg)) Fail("expected a register after '|' at " + Shown(in.Rest()));
    operand.kind = OperandKind::registerList;
    operand.registers = static_cast<std::uint16_t>(operand.registers | RegisterBit(reg));
  }
}

bool StartsRelative(const Scanner& in) {
  const std::string_view rest = in.Rest();
  return rest.starts_with("R8^") || rest.starts_with("R16^");
}

void ReadOperand(Scanner& in, Operand& operand, int defaultBase) {
  switch (in.Peek()) {
    case '#':
      in.Skip(1);
      if (in.Peek() == '{' || StartsRelative(in)) {
        operand.addressOf = true;
        if (in.Peek() == '{') {
          ReadBraced(in, operand, defaultBase);
        } else {
          ReadBareRelative(in, operand, defaultBase);
        }
        return;
      }
      operand.kind = OperandKind::immediate;
      operand.wide = in.Take("I16^");
      operand.term = in.ReadTerm(defaultBase);
      return;
    case '[':
      if (!in.Take("[P]+")) break;
      operand.kind = OperandKind::direct;
      operand.term = in.ReadTerm(defaultBase);
      return;
    case '1':
      if (!in.Take("16^")) break;
      operand.kind = OperandKind::extended;
      operand.term = in.ReadTerm(defaultBase);
      return;
    case 'R':
      if (!StartsRelative(in)) break;
      ReadBareRelative(in, operand, defaultBase);
      return;
    case '{': ReadBraced(in, operand, defaultBase); return;
    default: break;
  }
  ReadRegisters(in, operand);
}

}  // namespace

void ParseOperand(std::string_view text, int defaultBase, SymbolValues& symbols, Operand& operand) {
  if (text.empty()) return;
  if (text == "B,AB") {
    operand.kind = OperandKind::registerName;
    operand.reg = Reg::bAndAb;
    return;
  }
  Scanner in(text, &symbols);
  ReadOperand(in, operand, defaultBase);
  if (!in.AtEnd()) Fail("unexpected " + Shown(in.Rest()) + " in the operand " + Shown(text));
}

}  // namespace vorndis::assembler
