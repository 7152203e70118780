// The operand forms the decoder writes, read back.
#include "assembler/operands.h"
#include "assembler/symbol_values.h"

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
constexpr std::uint8_t kIndirectBit = 0x10;
constexpr std::uint8_t kExtendedIndirect = 0x9F;

// A read position in an operand. Every test and loop of the reading stops
// at a character that continues no operand, and one always follows the
// operand in its line (a ",", a blank, a ";", the LF), so no character needs
// a bound test and no test reads past the LF. The end is only needed for a
// message and for a number, which the Scanner reads; the short reading does
// not know it beforehand and takes the field up to the first character that
// is no operand character.
class OperandText {
 public:
  OperandText(const char* start, const char* end, SymbolValues& symbols)
      : start_(start), at_(start), end_(end), symbols_(symbols) {}

  const char* At() const { return at_; }
  char Peek() const { return *at_; }
  void Skip(std::size_t count) { at_ += count; }
  bool Take(char c) {
    if (*at_ != c) return false;
    ++at_;
    return true;
  }
  // The characters are compared in turn: a mismatch, at the latest on the
  // character after the operand, ends the test.
  bool Take(std::string_view literal) {
    for (std::size_t i = 0; i < literal.size(); ++i) {
      if (at_[i] != literal[i]) return false;
    }
    at_ += literal.size();
    return true;
  }
  bool StartsWith(std::string_view literal) const {
    for (std::size_t i = 0; i < literal.size(); ++i) {
      if (at_[i] != literal[i]) return false;
    }
    return true;
  }
  void Expect(char c, std::string_view what) {
    if (!Take(c)) Fail("expected '" + std::string(1, c) + "' " + std::string(what) + " in " + Shown(Text()));
  }

  std::string_view Text() { return View(start_); }
  std::string_view Rest() { return View(at_); }

  // A name (entered in the symbols) or a number, into `term` (as it is
  // made); the names, which most terms are, inline.
  void ReadTerm(Term& term, int defaultBase) {
    if (!IsNameStart(*at_)) {
      ReadNumberTerm(term, defaultBase);
      return;
    }
    const char* name = at_;
    while (IsNameCharacter(*at_)) ++at_;
    const std::string_view text(name, static_cast<std::size_t>(at_ - name));
    term.isName = true;
    term.symbol = symbols_.Enter(text, KeyOfNameInLine(text));
  }

  void ReadNumberTerm(Term& term, int defaultBase) {
    const char c = *at_;
    if (DigitValue(c) < 10) {
      term.number = ReadNumber(defaultBase);
    } else if (c == '-' && DigitValue(at_[1]) < 10) {
      ++at_;
      term.number = -ReadNumber(defaultBase);
    } else {
      Fail("expected a name or a number at " + Shown(Rest()));
    }
  }

  std::int32_t ReadNumber(int defaultBase) {
    Scanner in(Text());
    in.Skip(static_cast<std::size_t>(at_ - start_));
    const std::int32_t number = in.ReadNumber(defaultBase);
    at_ = start_ + in.Position();
    return number;
  }

 private:
  std::string_view View(const char* from) {
    if (end_ == nullptr) {
      end_ = at_;
      while (!HasClass(*end_, kBlank | kLineEnd | kComment | kQuote)) ++end_;
    }
    return std::string_view(from, static_cast<std::size_t>(end_ - from));
  }

  const char* start_;
  const char* at_;
  const char* end_;  // nullptr until known
  SymbolValues& symbols_;
};

// Reads an index register name; returns its post-byte register bits.
std::uint8_t ReadIndexRegister(OperandText& in) {
  int bits = -1;
  switch (in.Peek()) {
    case 'I': {
      const char second = in.At()[1];
      bits = second == 'X' ? 0 : second == 'Y' ? 1 : -1;
      break;
    }
    case 'U': bits = in.At()[1] == 'S' ? 2 : -1; break;
    case 'S': bits = in.At()[1] == 'S' ? 3 : -1; break;
    default: break;
  }
  if (bits < 0) Fail("expected IX, IY, US or SS at " + Shown(in.Rest()));
  in.Skip(2);
  return static_cast<std::uint8_t>(bits << 5);
}

// R8^value, R16^value or R8^APC+16'05, after "R".
void ReadRelative(OperandText& in, Operand& operand, int defaultBase) {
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
    in.ReadTerm(operand.term, defaultBase);
  }
}

// After "{R}": nothing, +{A}, +{B}, +{AB}, +?, a sign and A5^ or A8^ and a
// value, or +16^ and a value.
// +{AB}, +{A}, +{B} or +?: the post-byte form, or false.
bool TakeRegisterOffset(OperandText& in, Operand& operand, std::uint8_t& form) {
  if (in.Peek() != '+' || (in.At()[1] != '{' && in.At()[1] != '?')) return false;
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
void ReadOffsetSize(OperandText& in, Operand& operand, std::uint8_t& form) {
  if (in.StartsWith("A5^")) {
    form = 0;
    operand.offset = IndexOffset::fiveBit;
  } else if (in.StartsWith("A8^")) {
    form = kOffset8;
    operand.offset = IndexOffset::eightBit;
  } else if (in.StartsWith("16^")) {
    form = kOffset16;
    operand.offset = IndexOffset::sixteenBit;
  } else {
    Fail("expected A5^, A8^ or 16^ at " + Shown(in.Rest()));
  }
  in.Skip(3);
}
void ReadOffset(OperandText& in, Operand& operand, int defaultBase) {
  std::uint8_t form = kNoOffset;
  if (!TakeRegisterOffset(in, operand, form) && (in.Peek() == '+' || in.Peek() == '-')) {
    operand.negative = in.Peek() == '-';
    in.Skip(1);
    ReadOffsetSize(in, operand, form);
    in.ReadTerm(operand.term, defaultBase);
  }
  operand.postByte = static_cast<std::uint8_t>(operand.postByte | form);
}

// One pair of braces and what follows it: {IX}..., {IX+1+}, {-2-IX}.
void ReadIndexedBody(OperandText& in, Operand& operand, int defaultBase) {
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
void ReadBraced(OperandText& in, Operand& operand, int defaultBase) {
  operand.kind = OperandNotation::indexed;
  if (in.Take("{16^")) {
    in.ReadTerm(operand.term, defaultBase);
    operand.postByte = kExtendedIndirect;
    operand.offset = IndexOffset::address;
    in.Expect('}', "after the address");
  } else if (in.Take("{R")) {
    ReadRelative(in, operand, defaultBase);
    operand.postByte = static_cast<std::uint8_t>(
        (operand.offset == IndexOffset::relative8 ? kPcRelative8PostByte : kPcRelative16PostByte) | kIndirectBit);
    in.Expect('}', "after the relative address");
  } else if (in.At()[1] == '{') {
    in.Skip(1);
    ReadIndexedBody(in, operand, defaultBase);
    MakeIndirect(operand);
    in.Expect('}', "to close the indirection");
  } else {
    ReadIndexedBody(in, operand, defaultBase);
  }
}

// R8^... or R16^... as an operand of its own.
void ReadBareRelative(OperandText& in, Operand& operand, int defaultBase) {
  operand.kind = OperandNotation::relative;
  in.Skip(1);
  ReadRelative(in, operand, defaultBase);
}

bool TakeRegister(OperandText& in, Reg& reg) {
  const char* at = in.At();
  std::size_t length = 2;
  switch (at[0]) {
    case 'A':
      reg = at[1] == 'B' ? Reg::AB : Reg::A;
      length = at[1] == 'B' ? 2 : 1;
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
      reg = at[1] == 'C' ? Reg::PC : Reg::P;
      length = at[1] == 'C' ? 2 : 1;
      break;
    case 'I':
      if (at[1] != 'X' && at[1] != 'Y') return false;
      reg = at[1] == 'X' ? Reg::IX : Reg::IY;
      break;
    case 'U':
      if (at[1] != 'S') return false;
      reg = Reg::US;
      break;
    case 'S':
      if (at[1] != 'S') return false;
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
void ReadRegisters(OperandText& in, Operand& operand) {
  Reg reg = Reg::none;
  if (!TakeRegister(in, reg)) Fail("unknown operand " + Shown(in.Rest()));
  operand.kind = OperandNotation::registerName;
  operand.reg = reg;
  operand.registers = RegisterBit(reg);
  while (in.Take('|')) {
    if (!TakeRegister(in, reg)) Fail("expected a register after '|' at " + Shown(in.Rest()));
    operand.kind = OperandNotation::registerList;
    operand.registers = static_cast<std::uint16_t>(operand.registers | RegisterBit(reg));
  }
}

bool StartsRelative(const OperandText& in) { return in.StartsWith("R8^") || in.StartsWith("R16^"); }

// The last operand of MUL, read whole: "B,AB".
constexpr std::string_view kMultiplyPair = "B,AB";
void SetMultiplyPair(Operand& operand) {
  operand.kind = OperandNotation::registerName;
  operand.reg = Reg::bAndAb;
}

void ReadOperand(OperandText& in, Operand& operand, int defaultBase) {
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
      operand.kind = OperandNotation::immediate;
      operand.wide = in.Take("I16^");
      in.ReadTerm(operand.term, defaultBase);
      return;
    case '[':
      if (!in.Take("[P]+")) break;
      operand.kind = OperandNotation::direct;
      in.ReadTerm(operand.term, defaultBase);
      return;
    case '1':
      if (!in.Take("16^")) break;
      operand.kind = OperandNotation::extended;
      in.ReadTerm(operand.term, defaultBase);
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
  if (text == kMultiplyPair) {
    SetMultiplyPair(operand);
    return;
  }
  OperandText in(text.data(), text.data() + text.size(), symbols);
  ReadOperand(in, operand, defaultBase);
  if (in.At() != text.data() + text.size()) Fail("unexpected " + Shown(in.Rest()) + " in the operand " + Shown(text));
}

// Flattened: it runs for most instructions (see ReadLines in assembler.cpp).
[[gnu::flatten]] const char* ReadOperandsAt(const char* at, int defaultBase, SymbolValues& symbols, Operand& first,
                                            Operand& second) {
  OperandText in(at, nullptr, symbols);
  ReadOperand(in, first, defaultBase);
  if (!in.Take(',')) return in.At();
  // The second operand is a text of its own, as in the general reading.
  at = in.At();
  OperandText rest(at, nullptr, symbols);
  if (rest.StartsWith(kMultiplyPair) && HasClass(at[kMultiplyPair.size()], kBlank | kLineEnd)) {
    SetMultiplyPair(second);
    return at + kMultiplyPair.size();
  }
  ReadOperand(rest, second, defaultBase);
  return rest.At();
}

}  // namespace vorndis::assembler
