// The bytes of an instruction in the form the table chose.
#include "assembler/encoder.h"

#include <algorithm>

#include "decoder/names.h"

namespace vorndis::assembler {
namespace {

// Column offsets from the row's opcode.
constexpr int kDirectColumn = 0x10;
constexpr int kIndexedColumn = 0x20;
constexpr int kExtendedColumn = 0x30;
constexpr int kReadModifyWriteIndexed = 0x60;
constexpr int kReadModifyWriteExtended = 0x70;

constexpr std::uint8_t kStackOtherPointerBit = 0x40;

// Register codes of the EXG and TFR post-byte nibbles; R_? as 6, the lowest
// code that names no register.
constexpr int kUnknownTransferCode = 6;
constexpr int TransferCode(Reg reg) {
  switch (reg) {
    case Reg::AB: return 0;
    case Reg::IX: return 1;
    case Reg::IY: return 2;
    case Reg::US: return 3;
    case Reg::SS: return 4;
    case Reg::PC: return 5;
    case Reg::A: return 8;
    case Reg::B: return 9;
    case Reg::F: return 10;
    case Reg::P: return 11;
    case Reg::unknown: return kUnknownTransferCode;
    default: return -1;
  }
}

constexpr std::uint32_t Bit(Pattern pattern) { return 1U << static_cast<unsigned>(pattern); }
constexpr std::uint32_t kMemory =
    Bit(Pattern::memory8) | Bit(Pattern::memory16) | Bit(Pattern::store) | Bit(Pattern::readModifyWrite);

constexpr std::uint32_t RegisterPatterns(Reg reg) {
  std::uint32_t patterns = 0;
  switch (reg) {
    case Reg::A: patterns = Bit(Pattern::A); break;
    case Reg::B: patterns = Bit(Pattern::B); break;
    case Reg::AB: patterns = Bit(Pattern::AB); break;
    case Reg::F: patterns = Bit(Pattern::F); break;
    case Reg::IX: patterns = Bit(Pattern::IX); break;
    case Reg::IY: patterns = Bit(Pattern::IY); break;
    case Reg::US: patterns = Bit(Pattern::US); break;
    case Reg::SS: patterns = Bit(Pattern::SS); break;
    case Reg::bAndAb: return Bit(Pattern::bAndAb);
    default: break;
  }
  if (TransferCode(reg) >= 0) patterns |= Bit(Pattern::transferRegister);
  if (reg != Reg::AB && reg != Reg::unknown) patterns |= Bit(Pattern::registerList);
  return patterns;
}

constexpr std::size_t kRegCount = static_cast<std::size_t>(Reg::bAndAb) + 1;
constexpr std::array<std::uint32_t, kRegCount> kRegisterPatterns = [] {
  std::array<std::uint32_t, kRegCount> patterns{};
  for (std::size_t reg = 0; reg < kRegCount; ++reg) patterns[reg] = RegisterPatterns(static_cast<Reg>(reg));
  return patterns;
}();

// Every pattern that takes the operand, as one bit each.
std::uint32_t PatternsOf(const Operand& op) {
  switch (op.kind) {
    case OperandNotation::none: return Bit(Pattern::nothing) | Bit(Pattern::registerList);
    case OperandNotation::registerName: return kRegisterPatterns[static_cast<std::size_t>(op.reg)];
    case OperandNotation::registerList: return Bit(Pattern::registerList);
    case OperandNotation::immediate: {
      std::uint32_t patterns = Bit(Pattern::memory16);
      if (op.wide) return patterns;
      patterns |= Bit(Pattern::memory8) | Bit(Pattern::immediate8);
      if (!op.term.IsName() && op.term.number >= 1 && op.term.number <= 3) {
        patterns |= Bit(static_cast<Pattern>(static_cast<int>(Pattern::trap1) + op.term.number - 1));
      }
      return patterns;
    }
    case OperandNotation::direct:
    case OperandNotation::extended: return kMemory;
    case OperandNotation::indexed: return op.addressOf ? Bit(Pattern::address) : kMemory;
    case OperandNotation::relative: {
      if (op.addressOf) return Bit(Pattern::address);
      std::uint32_t patterns = kMemory;
      if (!op.distance || op.targetComment) {
        patterns |= Bit(op.offset == IndexOffset::relative8 ? Pattern::branch8 : Pattern::branch16);
      }
      return patterns;
    }
  }
  return 0;
}

constexpr std::uint32_t OffsetLength(IndexOffset offset) {
  switch (offset) {
    case IndexOffset::eightBit:
    case IndexOffset::relative8: return 1;
    case IndexOffset::sixteenBit:
    case IndexOffset::relative16:
    case IndexOffset::address: return 2;
    default: return 0;
  }
}

constexpr std::uint32_t OperandLength(Pattern pattern, const Operand& op) {
  switch (pattern) {
    case Pattern::memory8:
    case Pattern::memory16:
    case Pattern::store:
    case Pattern::readModifyWrite:
    case Pattern::address:
      switch (op.kind) {
        case OperandNotation::immediate: return pattern == Pattern::memory16 ? 2 : 1;
        case OperandNotation::direct: return 1;
        case OperandNotation::extended: return 2;
        default: return 1 + OffsetLength(op.offset);  // the post-byte and the offset
      }
    case Pattern::branch8:
    case Pattern::registerList:
    case Pattern::immediate8: return 1;
    case Pattern::branch16: return 2;
    default: return 0;
  }
}

constexpr std::uint32_t OpcodeLength(const InstructionForm& form) {
  return (form.opcode > 0xFF ? 2U : 1U) + (form.fixedByte != kNoFixedByte ? 1U : 0U);
}

// The patterns whose length depends on the operand.
constexpr bool TakesMemoryOperand(Pattern pattern) {
  return pattern == Pattern::memory8 || pattern == Pattern::memory16 || pattern == Pattern::store ||
         pattern == Pattern::readModifyWrite || pattern == Pattern::address;
}

constexpr bool IsMemoryPattern(Pattern pattern) {
  return pattern == Pattern::memory8 || pattern == Pattern::memory16 || pattern == Pattern::store ||
         pattern == Pattern::readModifyWrite;
}

// Which operand of a row is of a length of its own (TakesMemoryOperand),
// and which is a memory operand, whose column the opcode depends on.
enum class WhichOperand : std::uint8_t { none, first, second };

constexpr WhichOperand OperandWhere(const InstructionForm& form, bool (*test)(Pattern)) {
  return test(form.first) ? WhichOperand::first : test(form.second) ? WhichOperand::second : WhichOperand::none;
}

// What each row's length and encoding depend on, worked out once: the
// bytes that do not depend on its operands (the opcode, a fixed byte, the
// operands of a fixed length) and where its operands of their own length
// and of a memory column are. No row has two of either.
struct RowShape {
  std::uint8_t fixedLength;
  WhichOperand sized;
  WhichOperand memory;
};
constexpr std::array<RowShape, kInstructionForms.size()> kRowShapes = [] {
  std::array<RowShape, kInstructionForms.size()> shapes{};
  const Operand none;
  for (std::size_t row = 0; row < shapes.size(); ++row) {
    const InstructionForm& form = kInstructionForms[row];
    // The two registers of a transfer share its post-byte.
    std::uint32_t length = OpcodeLength(form) + (form.first == Pattern::transferRegister ? 1 : 0);
    if (!TakesMemoryOperand(form.first)) length += OperandLength(form.first, none);
    if (!TakesMemoryOperand(form.second)) length += OperandLength(form.second, none);
    shapes[row] = RowShape{static_cast<std::uint8_t>(length), OperandWhere(form, TakesMemoryOperand),
                           OperandWhere(form, IsMemoryPattern)};
  }
  return shapes;
}();
static_assert(std::none_of(kInstructionForms.begin(), kInstructionForms.end(),
                           [](const InstructionForm& form) {
                             return TakesMemoryOperand(form.first) && TakesMemoryOperand(form.second);
                           }),
              "no row has two operands of a length of their own");

// Values as the operand sizes take them: a byte may be written signed, a
// word too (the 16-bit value FFF0 is -16).
std::int32_t Signed16(std::int32_t value) { return value >= 0x8000 && value <= 0xFFFF ? value - 0x10000 : value; }

std::uint8_t ByteValue(std::int32_t value) { return FittingByte(value); }
std::uint16_t WordValue(std::int32_t value) { return FittingWord(value); }

class Writer {
 public:
  Writer(Encoding& encoding) : encoding_(encoding) {}
  void Byte(std::uint8_t b) { encoding_.bytes[encoding_.length++] = b; }
  void Word(std::uint16_t w) {
    Byte(static_cast<std::uint8_t>(w >> 8));
    Byte(static_cast<std::uint8_t>(w));
  }
  void Open(OpenByte kind) {
    encoding_.open = kind;
    encoding_.openIndex = static_cast<std::uint8_t>(encoding_.length);
  }
  std::uint8_t Position() const { return static_cast<std::uint8_t>(encoding_.length); }

 private:
  Encoding& encoding_;
};

struct Place {
  std::uint32_t counter;
  std::uint32_t length;   // of the whole instruction
  std::uint32_t present;  // bytes the image holds
  const SymbolValues& values;
  EarlyEncoding* later = nullptr;  // where EncodeEarly notes the value it leaves for later
};

constexpr bool IsRelativeField(LaterField field) {
  return field == LaterField::relative8 || field == LaterField::relative16;
}

constexpr std::uint32_t FieldWidth(LaterField field) {
  switch (field) {
    case LaterField::byte:
    case LaterField::offset8:
    case LaterField::relative8: return 1;
    case LaterField::word:
    case LaterField::offset16:
    case LaterField::relative16: return 2;
    default: return 0;
  }
}

// Whether the value of `op` waits for later (EncodeEarly: a name not
// defined yet, or the target of a relative operand, which depends on where
// the line ends up); if so it is noted, and room is left for it: zeros, or
// for a 5-bit offset the post-byte without it. One value per instruction.
bool LeftForLater(Writer& out, const Operand& op, LaterField field, const Place& at) {
  if (at.later == nullptr) return false;
  const bool later = IsRelativeField(field) ? !op.distance : op.term.IsName() && !at.values.IsDefined(op.term.symbol);
  if (!later) return false;
  EarlyEncoding& early = *at.later;
  if (early.field != LaterField::none) Fail("two values wait for later");
  early.field = field;
  early.at = out.Position();
  early.flags = static_cast<std::uint8_t>((op.negative ? EarlyEncoding::kNegative : 0) |
                                          (op.term.IsName() ? EarlyEncoding::kName : 0));
  early.value = op.term.IsName() ? op.term.symbol : static_cast<std::uint32_t>(op.term.number);
  if (field == LaterField::offset5) out.Byte(op.postByte);
  for (std::uint32_t i = 0; i < FieldWidth(field); ++i) out.Byte(0);
  return true;
}

// The displacement from the end of the instruction's present bytes.
std::int32_t Displacement(const Operand& op, bool branch, const Place& at) {
  std::uint32_t target = 0;
  if (op.distance) {
    // A one-pass distance counts from the instruction's first byte; the
    // branch forms count it as the decoder did, from the opcode's end.
    target = at.counter + static_cast<std::uint32_t>(op.term.number) + (branch ? at.present - at.length : 0);
  } else {
    target = WordValue(at.values.Value(op.term));
  }
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(target - (at.counter + at.present)));
}

void WriteDisplacement(Writer& out, const Operand& op, bool branch, const Place& at) {
  const LaterField field = op.offset == IndexOffset::relative8 ? LaterField::relative8 : LaterField::relative16;
  if (LeftForLater(out, op, field, at)) return;
  const std::int32_t displacement = Displacement(op, branch, at);
  if (op.offset == IndexOffset::relative8) {
    if (displacement < -128 || displacement > 127) {
      Fail("relative target out of reach of R8^: distance " + std::to_string(displacement));
    }
    out.Byte(static_cast<std::uint8_t>(displacement));
  } else {
    out.Word(static_cast<std::uint16_t>(displacement));
  }
}

std::int32_t SignedOffset(const Operand& op, const SymbolValues& values) {
  const std::int32_t magnitude = Signed16(values.Value(op.term));
  return op.negative ? -magnitude : magnitude;
}

// The post-byte and what follows it.
void WriteIndexed(Writer& out, const Operand& op, const Place& at) {
  if (op.kind == OperandNotation::relative) {
    out.Open(OpenByte::relativeRegister);
    out.Byte(op.offset == IndexOffset::relative8 ? kPcRelative8PostByte : kPcRelative16PostByte);
    WriteDisplacement(out, op, false, at);
    return;
  }
  switch (op.offset) {
    case IndexOffset::none:
      if (op.undefinedForm) out.Open(OpenByte::undefinedForm);
      out.Byte(op.postByte);
      break;
    case IndexOffset::fiveBit: {
      if (LeftForLater(out, op, LaterField::offset5, at)) break;
      const std::int32_t offset = SignedOffset(op, at.values);
      if (offset < -16 || offset > 15) Fail("offset " + std::to_string(offset) + " does not fit in A5^");
      out.Byte(static_cast<std::uint8_t>(op.postByte | (offset & 0x1F)));
      break;
    }
    case IndexOffset::eightBit:
      out.Byte(op.postByte);
      if (LeftForLater(out, op, LaterField::offset8, at)) break;
      out.Byte(ByteValue(SignedOffset(op, at.values)));
      break;
    case IndexOffset::sixteenBit: {
      out.Byte(op.postByte);
      if (LeftForLater(out, op, LaterField::offset16, at)) break;
      // An offset name first met with 8 bits stands for its low byte, and
      // so for the negative word as well: O_F0 for FFF0.
      const std::int32_t offset = SignedOffset(op, at.values);
      if (op.term.IsName() && offset >= 0x80 && offset <= 0xFF) out.Open(OpenByte::offsetHigh);
      out.Word(static_cast<std::uint16_t>(offset));
      break;
    }
    case IndexOffset::relative8:
    case IndexOffset::relative16:
      out.Open(OpenByte::relativeRegister);
      out.Byte(op.postByte);
      WriteDisplacement(out, op, false, at);
      break;
    case IndexOffset::address:
      out.Byte(op.postByte);
      if (LeftForLater(out, op, LaterField::word, at)) break;
      out.Word(WordValue(at.values.Value(op.term)));
      break;
  }
}

// Writes the opcode of the operand's column, then the operand.
void WriteMemory(Writer& out, const InstructionForm& form, Pattern pattern, const Operand& op, const Place& at) {
  int column = 0;
  switch (op.kind) {
    case OperandNotation::immediate: column = 0; break;
    case OperandNotation::direct: column = kDirectColumn; break;
    case OperandNotation::extended: column = kExtendedColumn; break;
    default: column = kIndexedColumn; break;
  }
  if (pattern == Pattern::store) {
    column -= kDirectColumn;
  } else if (pattern == Pattern::readModifyWrite) {
    column = op.kind == OperandNotation::direct     ? 0
             : op.kind == OperandNotation::extended ? kReadModifyWriteExtended
                                                    : kReadModifyWriteIndexed;
  }
  const auto opcode = static_cast<std::uint16_t>(form.opcode + column);
  if (opcode > 0xFF) out.Byte(static_cast<std::uint8_t>(opcode >> 8));
  out.Byte(static_cast<std::uint8_t>(opcode));
  switch (op.kind) {
    case OperandNotation::immediate:
      if (pattern == Pattern::memory16) {
        if (!LeftForLater(out, op, LaterField::word, at)) out.Word(WordValue(at.values.Value(op.term)));
      } else if (!LeftForLater(out, op, LaterField::byte, at)) {
        out.Byte(ByteValue(at.values.Value(op.term)));
      }
      break;
    case OperandNotation::direct:
      if (!LeftForLater(out, op, LaterField::byte, at)) out.Byte(ByteValue(at.values.Value(op.term)));
      break;
    case OperandNotation::extended:
      if (!LeftForLater(out, op, LaterField::word, at)) out.Word(WordValue(at.values.Value(op.term)));
      break;
    default: WriteIndexed(out, op, at); break;
  }
}

// The post-byte bits of a push or pull, bit 7 first; bit 6 is the other
// stack pointer, US for PSHS and PULS, SS for PSHU and PULU.
struct StackBit {
  std::uint8_t bit;
  Reg reg;
};
constexpr std::array<StackBit, 7> kStackBits{{
    {0x80, Reg::PC},
    {0x20, Reg::IY},
    {0x10, Reg::IX},
    {0x08, Reg::P},
    {0x04, Reg::B},
    {0x02, Reg::A},
    {0x01, Reg::F},
}};

std::uint8_t RegisterListByte(const Operand& op, std::uint16_t opcode) {
  if (op.kind == OperandNotation::none) return 0;
  const bool systemStack = (opcode & 0x02) == 0;  // PSHS, PULS
  const Reg otherPointer = systemStack ? Reg::US : Reg::SS;
  std::uint16_t left = op.registers;
  std::uint8_t bits = 0;
  if ((left & RegisterBit(otherPointer)) != 0) {
    bits = kStackOtherPointerBit;
    left = static_cast<std::uint16_t>(left & ~RegisterBit(otherPointer));
  }
  for (const StackBit& entry : kStackBits) {
    if ((left & RegisterBit(entry.reg)) == 0) continue;
    bits = static_cast<std::uint8_t>(bits | entry.bit);
    left = static_cast<std::uint16_t>(left & ~RegisterBit(entry.reg));
  }
  if (left != 0)
    Fail(systemStack ? "PUSHS and POPS take PC, US, IY, IX, P, B, A and F"
                     : "PUSHU and POPU take PC, SS, IY, IX, P, B, A and F");
  return bits;
}

void WriteOpcode(Writer& out, std::uint16_t opcode) {
  if (opcode > 0xFF) out.Byte(static_cast<std::uint8_t>(opcode >> 8));
  out.Byte(static_cast<std::uint8_t>(opcode));
}

// What a row asks of a line as bits, so that trying a row is one test: the
// pattern of each operand (the second's 32 bits higher) and whether a
// condition must be given or must not be.
constexpr std::uint64_t kNoConditionBit = 1ULL << 30;
constexpr std::uint64_t kConditionBit = 1ULL << 31;
static_assert(static_cast<unsigned>(Pattern::trap3) < 30, "the patterns stay below the condition bits");

constexpr std::uint64_t RowKey(const InstructionForm& form) {
  std::uint64_t key = Bit(form.first) | std::uint64_t{Bit(form.second)} << 32;
  if (form.condition == ConditionUse::none) key |= kNoConditionBit;
  if (form.condition == ConditionUse::required) key |= kConditionBit;
  return key;
}

constexpr std::array<std::uint64_t, kInstructionForms.size()> kRowKeys = [] {
  std::array<std::uint64_t, kInstructionForms.size()> keys{};
  for (std::size_t row = 0; row < keys.size(); ++row) keys[row] = RowKey(kInstructionForms[row]);
  return keys;
}();

// What the line offers, in the same bits: the patterns that take each
// operand and whether it has a condition.
std::uint64_t LineKey(const InstructionLine& line) {
  return PatternsOf(line.first) | std::uint64_t{PatternsOf(line.second)} << 32 |
         (line.condition != 0 ? kConditionBit : kNoConditionBit);
}

}  // namespace

std::uint8_t ConditionCode(std::string_view condition) {
  for (std::uint8_t code = 1; code < 16; ++code) {
    if (registerNames[32U + code] == condition) return code;
  }
  Fail("unknown condition " + Shown(condition));
}

bool FormTakes(const InstructionForm& form, const InstructionLine& line) {
  const std::uint64_t row = RowKey(form);
  return (LineKey(line) & row) == row;
}

// Not flattened: the search of the rows, inlined, made the call cost more
// than it saved (0.15 M instructions more on 64 KB of text).
bool ChooseFirstForm(InstructionLine& line, FormList forms, FormChoices& choices) {
  const std::uint64_t key = LineKey(line);
  int chosen = choices.Find(forms, key);
  if (chosen < 0) {
    const std::uint8_t* row =
        std::find_if(forms.begin(), forms.end(), [key](std::uint8_t r) { return (key & kRowKeys[r]) == kRowKeys[r]; });
    if (row == forms.end()) return false;
    chosen = *row;
    choices.Note(forms, key, *row);
  }
  ChooseForm(line, static_cast<std::uint8_t>(chosen));
  return true;
}

void ChooseForm(InstructionLine& line, std::uint8_t row) {
  line.form = row;
  const InstructionForm& form = kInstructionForms[row];
  const RowShape& shape = kRowShapes[row];
  std::uint32_t length = shape.fixedLength;
  if (shape.sized == WhichOperand::first) length += OperandLength(form.first, line.first);
  if (shape.sized == WhichOperand::second) length += OperandLength(form.second, line.second);
  line.length = static_cast<std::uint8_t>(length);
}

namespace {

Encoding EncodeAt(const InstructionLine& line, const Place& at) {
  const InstructionForm& form = kInstructionForms[line.form];
  const SymbolValues& values = at.values;
  Encoding encoding;
  Writer out(encoding);
  const WhichOperand memory = kRowShapes[line.form].memory;
  if (memory != WhichOperand::none) {
    const bool first = memory == WhichOperand::first;
    WriteMemory(out, form, first ? form.first : form.second, first ? line.first : line.second, at);
    return encoding;
  }
  const auto opcode = static_cast<std::uint16_t>(form.opcode + line.condition);
  WriteOpcode(out, opcode);
  if (form.fixedByte != kNoFixedByte) out.Byte(static_cast<std::uint8_t>(form.fixedByte));
  switch (form.first) {
    case Pattern::branch8:
    case Pattern::branch16: WriteDisplacement(out, line.first, true, at); break;
    case Pattern::address: WriteIndexed(out, line.first, at); break;
    case Pattern::registerList: out.Byte(RegisterListByte(line.first, form.opcode)); break;
    case Pattern::immediate8:
      if (!LeftForLater(out, line.first, LaterField::byte, at)) out.Byte(ByteValue(values.Value(line.first.term)));
      break;
    case Pattern::transferRegister: {
      if (line.first.reg == Reg::unknown || line.second.reg == Reg::unknown) out.Open(OpenByte::transferCodes);
      encoding.unknownNibbles = static_cast<std::uint8_t>((line.first.reg == Reg::unknown ? 0x10 : 0) |
                                                          (line.second.reg == Reg::unknown ? 0x01 : 0));
      out.Byte(static_cast<std::uint8_t>(TransferCode(line.first.reg) << 4 | TransferCode(line.second.reg)));
      break;
    }
    default: break;
  }
  return encoding;
}

Place PlaceOf(const InstructionLine& line, std::uint32_t counter, std::uint32_t present, const SymbolValues& values) {
  const std::uint32_t length = line.length;
  return Place{counter, length, present < length ? present : length, values};
}

}  // namespace

// Not flattened: it runs only for the records that pass 2 encodes.
Encoding Encode(const InstructionLine& line, std::uint32_t counter, std::uint32_t present, const SymbolValues& values) {
  return EncodeAt(line, PlaceOf(line, counter, present, values));
}

// Flattened: it runs for most instructions (see ReadLines in assembler.cpp).
[[gnu::flatten]] void EncodeEarly(const InstructionLine& line, std::uint32_t counter, std::uint32_t present,
                                  const SymbolValues& values, EarlyEncoding& early) {
  early.field = LaterField::none;
  Place at = PlaceOf(line, counter, present, values);
  at.later = &early;
  early.bytes = EncodeAt(line, at).bytes;
}

void FailUndefinedLater(const EarlyEncoding& early, const SymbolValues& values) {
  values.Value(Term{0, early.value, true});
  Fail("undefined name");  // not reached: the name is undefined
}

void FailLaterValue(LaterField field, std::int32_t number) {
  switch (field) {
    case LaterField::byte:
    case LaterField::offset8: ByteValue(number); break;
    case LaterField::offset5: Fail("offset " + std::to_string(number) + " does not fit in A5^");
    default: WordValue(number); break;
  }
  Fail("value " + NumberText(static_cast<std::uint32_t>(number)) + " does not fit");  // not reached
}

void FailOutOfReach(std::int32_t displacement) {
  Fail("relative target out of reach of R8^: distance " + std::to_string(displacement));
}

bool LaterInReach(const EarlyEncoding& early, std::uint32_t counter, std::uint32_t present,
                  const SymbolValues& values) {
  if (early.field != LaterField::relative8) return true;
  if ((early.flags & EarlyEncoding::kName) != 0 && !values.IsDefined(early.value)) return true;
  const auto displacement = static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint32_t>(LaterNumber(early, values)) - (counter + present)));
  return displacement >= -128 && displacement <= 127;
}

namespace {

constexpr bool IsUnknownTransferCode(int code) { return code == 6 || code == 7 || code >= 12; }

// The forms of bit 7 that name nothing: 07, 0A, 0E, 0F without bit 4; 10, 12,
// 17, 1A, 1E with it, and 1F for a base register other than IX (9F is the
// extended indirect form).
bool IsUndefinedPostByte(std::uint8_t postByte) {
  if (postByte < 0x80) return false;
  const int form = postByte & 0x1F;
  switch (form) {
    case 0x07:
    case 0x0A:
    case 0x0E:
    case 0x0F:
    case 0x10:
    case 0x12:
    case 0x17:
    case 0x1A:
    case 0x1E: return true;
    case 0x1F: return postByte != 0x9F;
    default: return false;
  }
}

bool OpenByteTakes(const Encoding& encoding, std::uint8_t shown) {
  const std::uint8_t canonical = encoding.bytes[encoding.openIndex];
  switch (encoding.open) {
    case OpenByte::relativeRegister: return (shown & 0x9F) == (canonical & 0x9F);
    case OpenByte::undefinedForm: return IsUndefinedPostByte(shown) && (shown & 0x70) == (canonical & 0x70);
    case OpenByte::transferCodes: {
      const int high = shown >> 4;
      const int low = shown & 0x0F;
      const bool highFits =
          (encoding.unknownNibbles & 0x10) != 0 ? IsUnknownTransferCode(high) : high == canonical >> 4;
      const bool lowFits =
          (encoding.unknownNibbles & 0x01) != 0 ? IsUnknownTransferCode(low) : low == (canonical & 0x0F);
      return highFits && lowFits;
    }
    case OpenByte::offsetHigh: return shown == 0xFF;
    case OpenByte::none: break;
  }
  return false;
}

}  // namespace

namespace {

bool InReach(const Operand& op, std::uint32_t end, const SymbolValues& values) {
  if (op.offset != IndexOffset::relative8 || op.distance || !values.IsKnown(op.term)) return true;
  const auto displacement = static_cast<std::int16_t>(static_cast<std::uint16_t>(values.Value(op.term) - end));
  return displacement >= -128 && displacement <= 127;
}

}  // namespace

bool RelativeTargetsInReach(const InstructionLine& line, std::uint32_t counter, std::uint32_t present,
                            const SymbolValues& values) {
  const std::uint32_t end = counter + (present < line.length ? present : line.length);
  return InReach(line.first, end, values) && InReach(line.second, end, values);
}

bool ShowsEncoding(const Encoding& encoding, std::span<const std::uint8_t> shown) {
  if (shown.size() > encoding.length) return false;
  for (std::size_t i = 0; i < encoding.length; ++i) {
    const std::uint8_t expected = encoding.bytes[i];
    if (i >= shown.size()) {
      if (expected != 0) return false;
      continue;
    }
    if (shown[i] == expected) continue;
    if (encoding.open == OpenByte::none || i != encoding.openIndex || !OpenByteTakes(encoding, shown[i])) return false;
  }
  return true;
}

}  // namespace vorndis::assembler
