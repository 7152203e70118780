/*
 * Turns one instruction, given as its mnemonic row and operand text, into 6809 machine bytes.
 * Encode picks the operand grammar from the row's shape, and the helpers append to one shared
 * buffer in machine order: opcode, post-byte, then offset or address. The context brings in the
 * names, the location counter and the direct page, and takes back whether a size hung on a value
 * and which name was unknown first. Undefined names and values out of range are errors only when
 * the context is final, so earlier calls can run while names are still unresolved.
 */
#include "motorola/operand_encoding.h"

#include <array>

namespace vorndis::motorola {
namespace {

// The size prefix of an operand: "<<" for 5 bits, "<" for 8, ">" for 16. With none the value
// chooses the size.
enum class Force : std::uint8_t { none, fiveBit, eightBit, sixteenBit };

// Two's complement range: 5 bits hold -16 to 15, 8 bits hold -128 to 127.
bool FitsSigned(std::int32_t value, int bits) {
  const std::int32_t limit = 1 << (bits - 1);
  return value >= -limit && value < limit;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Removes the prefix from the caller's text. "<<" has to be tested before "<", or "<<5" would
// count as an 8-bit force with "<5" left over.
Force TakeForce(std::string_view& text) {
  if (text.substr(0, 2) == "<<") {
    text.remove_prefix(2);
    return Force::fiveBit;
  }
  if (!text.empty() && text.front() == '<') {
    text.remove_prefix(1);
    return Force::eightBit;
  }
  if (!text.empty() && text.front() == '>') {
    text.remove_prefix(1);
    return Force::sixteenBit;
  }
  return Force::none;
}

// The last comma outside quotes and parentheses, or npos.
std::size_t LastComma(std::string_view text) {
  std::size_t found = std::string_view::npos;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A quote takes the next character with it, so in "',,X" the first comma is a character
    // constant and the second one separates the register.
    if (text[i] == '\'') {
      ++i;
      continue;
    }
    if (text[i] == '(') ++depth;
    if (text[i] == ')') --depth;
    if (text[i] == ',' && depth == 0) found = i;
  }
  return found;
}

// Builds a single instruction: bytes_ only grows, so an encoder is good for one Encode call.
class InstructionEncoder {
 public:
  InstructionEncoder(const MnemonicRow& row, EncodingContext& context) : row_(row), context_(context) {}

  InstructionBytes Encode(std::string_view operand) {
    const RowOpcodes opcodes = OpcodesOf(row_);
    switch (row_.shape) {
      case Shape::inherent:
        if (!operand.empty()) Fail(std::string(row_.name) + " takes no operand");
        Opcode(row_.opcode);
        break;
      case Shape::branch8: Branch(operand, false); break;
      case Shape::branch16: Branch(operand, true); break;
      case Shape::immediate8:
        if (operand.empty() || operand.front() != '#')
          Fail(std::string(row_.name) + " takes an immediate operand: #value");
        Opcode(row_.opcode);
        PutByte(Value(operand.substr(1)));
        break;
      case Shape::stackS:
      case Shape::stackU:
        Opcode(row_.opcode);
        bytes_.push_back(RegisterList(operand, row_.shape == Shape::stackS));
        break;
      case Shape::transfer: Transfer(operand); break;
      case Shape::address:
        // A comma or a leading "[" marks an indexed operand; a plain address has no encoding for
        // this shape.
        if (LastComma(operand) == std::string_view::npos && (operand.empty() || operand.front() != '[')) {
          Fail(std::string(row_.name) + " takes an indexed operand");
        }
        Opcode(row_.opcode);
        Indexed(operand);
        break;
      case Shape::column8:
      case Shape::column16:
      case Shape::store:
      case Shape::memory: Memory(operand, opcodes); break;
    }
    return bytes_;
  }

 private:
  // Before the final call an unknown name is only noted, the first one winning, and a value is
  // still returned. Callers that choose a size by the value must therefore ask for `known`.
  std::int32_t Value(std::string_view text, bool* known = nullptr) {
    const ExpressionValue value = Evaluate(Trimmed(text), context_.names, context_.counter);
    if (!value.known) {
      if (context_.final) Fail("undefined name " + std::string(value.missing));
      if (context_.firstUnknown.empty()) context_.firstUnknown = value.missing;
    }
    if (known != nullptr) *known = value.known;
    return value.value;
  }

  // An opcode above 0xFF is a prefix byte and an opcode byte: 0x108E gives 10 8E.
  void Opcode(std::uint16_t opcode) {
    if (opcode > 0xFF) bytes_.push_back(static_cast<std::uint8_t>(opcode >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(opcode));
  }

  // Takes signed and unsigned spellings alike: -1 and 255 both give FF. One byte is appended even
  // when the value is not final yet, which keeps the length right.
  void PutByte(std::int32_t value) {
    if (context_.final && (value < -128 || value > 0xFF))
      Fail("value " + std::to_string(value) + " does not fit in a byte");
    bytes_.push_back(static_cast<std::uint8_t>(value));
  }

  // High byte first, as the 6809 stores words. Only the 16-bit immediate arrives unmasked and can
  // fail the range check; the other callers mask to 16 bits first, so their values wrap.
  void PutWord(std::int32_t value) {
    if (context_.final && (value < -0x8000 || value > 0xFFFF)) {
      Fail("value " + std::to_string(value) + " does not fit in 16 bits");
    }
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(value));
  }

  // Must agree with what Opcode appends, since Branch counts on it for the instruction's end.
  std::size_t OpcodeLength() const { return row_.opcode > 0xFF ? 2 : 1; }

  void Branch(std::string_view operand, bool wide) {
    const std::int32_t target = Value(operand);
    Opcode(row_.opcode);
    const std::size_t length = OpcodeLength() + (wide ? 2 : 1);
    // Counted from the end of the instruction: a two-byte branch at $1000 to $1010 gets $0E. The
    // 16-bit cast wraps round the address space, so from $FFF0 to $0005 the distance is $13. A
    // long branch thus reaches every address and needs no range check.
    const std::int32_t distance =
        static_cast<std::int16_t>(static_cast<std::uint16_t>(target - context_.counter - length));
    if (wide) {
      PutWord(distance & 0xFFFF);
      return;
    }
    if (context_.final && !FitsSigned(distance, 8)) {
      Fail("branch target out of reach of " + std::string(row_.name) + " (" + std::to_string(distance) +
           " bytes); use the long branch");
    }
    bytes_.push_back(static_cast<std::uint8_t>(distance));
  }

  // The tests run from the most marked operand to the plainest: "#" first, then "[" or a comma,
  // and what is left is an address. Rows of these shapes need indexed, direct and extended
  // opcodes, as only a lacking immediate one is reported.
  void Memory(std::string_view operand, const RowOpcodes& opcodes) {
    auto opcodeOf = [&](Mode mode) -> int {
      for (std::size_t k = 0; k < opcodes.count; ++k) {
        if (opcodes.modes[k] == mode) return opcodes.opcodes[k];
      }
      return -1;
    };
    if (operand.empty()) Fail(std::string(row_.name) + " needs an operand");
    if (operand.front() == '#') {
      const int opcode = opcodeOf(Mode::immediate8) >= 0 ? opcodeOf(Mode::immediate8) : opcodeOf(Mode::immediate16);
      if (opcode < 0) Fail(std::string(row_.name) + " takes no immediate operand");
      Opcode(static_cast<std::uint16_t>(opcode));
      // The shape, not the value, sets the width of an immediate: one byte for column8, a word for
      // the others.
      if (row_.shape == Shape::column8) {
        PutByte(Value(operand.substr(1)));
      } else {
        PutWord(Value(operand.substr(1)));
      }
      return;
    }
    if (operand.front() == '[' || LastComma(operand) != std::string_view::npos) {
      Opcode(static_cast<std::uint16_t>(opcodeOf(Mode::indexed)));
      Indexed(operand);
      return;
    }
    std::string_view text = operand;
    const Force force = TakeForce(text);
    // Tells the caller that the length may change once names get their values; a forced size stays
    // the same.
    if (force == Force::none) context_.sizeByValue = true;
    bool known = false;
    const std::int32_t value = Value(text, &known);
    // Direct when the address lies in the direct page: with page $20, $2045 becomes the single
    // byte 45. An unknown value takes the longer extended form. "<" forces direct whatever the
    // page is and keeps only the low byte.
    const bool direct =
        force == Force::eightBit || (force == Force::none && known && ((value & 0xFFFF) >> 8) == context_.directPage);
    if (force == Force::fiveBit) Fail("\"<<\" forces an index offset, not an address");
    if (direct) {
      Opcode(static_cast<std::uint16_t>(opcodeOf(Mode::direct)));
      bytes_.push_back(static_cast<std::uint8_t>(value));
    } else {
      Opcode(static_cast<std::uint16_t>(opcodeOf(Mode::extended)));
      PutWord(value & 0xFFFF);
    }
  }

  // The register field is bits 5 and 6 of the post-byte. -1 stands for any other name, PC among
  // them, which Indexed handles before asking here.
  static int IndexRegisterBits(std::string_view name) {
    if (name.size() != 1) return -1;
    switch (name[0]) {
      case 'X':
      case 'x': return 0x00;
      case 'Y':
      case 'y': return 0x20;
      case 'U':
      case 'u': return 0x40;
      case 'S':
      case 's': return 0x60;
      default: return -1;
    }
  }

  // Appends the post-byte and what follows it. The opcode must already be in the buffer, because
  // ProgramCounterRelative measures the instruction from it.
  void Indexed(std::string_view operand) {
    bool indirect = false;
    if (!operand.empty() && operand.front() == '[') {
      if (operand.back() != ']') Fail("\"]\" expected at the end of " + std::string(operand));
      indirect = true;
      operand = Trimmed(operand.substr(1, operand.size() - 2));
    }
    const std::size_t comma = LastComma(operand);
    if (comma == std::string_view::npos) {
      // [address]: extended indirect.
      std::string_view text = operand;
      // A size prefix is accepted and dropped: this form has a 16-bit address only.
      TakeForce(text);
      bytes_.push_back(0x9F);
      PutWord(Value(text) & 0xFFFF);
      return;
    }
    std::string_view offset = Trimmed(operand.substr(0, comma));
    std::string_view base = Trimmed(operand.substr(comma + 1));
    const std::uint8_t indirectBit = indirect ? 0x10 : 0x00;
    if (offset.empty()) {
      AutoIndexed(base, indirect);
      return;
    }
    const std::string offsetKey = NameKey(offset);
    // Tested before the offset is evaluated, so a bare A, B or D is the accumulator even when a
    // name is spelled the same. B,Y gives $80 + $20 + $05 = A5.
    if (offsetKey == "A" || offsetKey == "B" || offsetKey == "D") {
      const int reg = IndexRegisterBits(base);
      if (reg < 0) Fail("an index register expected: " + std::string(base));
      const std::uint8_t form = offsetKey == "A" ? 0x06 : offsetKey == "B" ? 0x05 : 0x0B;
      bytes_.push_back(static_cast<std::uint8_t>(0x80 | reg | indirectBit | form));
      return;
    }
    const Force force = TakeForce(offset);
    const std::string baseKey = NameKey(base);
    if (baseKey == "PCR" || baseKey == "PC") {
      ProgramCounterRelative(offset, force, indirectBit, baseKey == "PCR");
      return;
    }
    const int reg = IndexRegisterBits(base);
    if (reg < 0) Fail("an index register expected: " + std::string(base));
    bool known = false;
    // Wrapped to a signed 16-bit number, so $FFFF,X is the offset -1 and fits the 5-bit form as
    // 1F.
    const std::int32_t value = static_cast<std::int16_t>(static_cast<std::uint16_t>(Value(offset, &known)));
    Force size = force;
    if (size == Force::none) {
      context_.sizeByValue = true;
      // Nothing is known about the size yet, so the widest form is assumed.
      if (!known) {
        size = Force::sixteenBit;
      } else if (value == 0) {
        bytes_.push_back(static_cast<std::uint8_t>(0x84 | reg | indirectBit));
        // The 5-bit form has its sign where the others have the indirect bit, so [5,X] needs the
        // 8-bit form, 98 05, while 5,X is just 05.
        return;
      } else if (FitsSigned(value, 5) && !indirect) {
        size = Force::fiveBit;
      } else {
        size = FitsSigned(value, 8) ? Force::eightBit : Force::sixteenBit;
      }
    }
    switch (size) {
      case Force::fiveBit:
        if (indirect) Fail("an indirect offset has no 5-bit form");
        if (context_.final && !FitsSigned(value, 5))
          Fail("offset " + std::to_string(value) + " does not fit in 5 bits");
        // Bit 7 stays clear and the offset sits in the post-byte itself: -2,Y gives $20 + $1E =
        // 3E.
        bytes_.push_back(static_cast<std::uint8_t>(reg | (value & 0x1F)));
        break;
      case Force::eightBit:
        if (context_.final && !FitsSigned(value, 8))
          Fail("offset " + std::to_string(value) + " does not fit in 8 bits");
        bytes_.push_back(static_cast<std::uint8_t>(0x88 | reg | indirectBit));
        bytes_.push_back(static_cast<std::uint8_t>(value));
        break;
      // No prefix was already replaced by a size above; the label only completes the switch.
      case Force::none:
      case Force::sixteenBit:
        bytes_.push_back(static_cast<std::uint8_t>(0x89 | reg | indirectBit));
        PutWord(value & 0xFFFF);
        break;
    }
  }

  void AutoIndexed(std::string_view base, bool indirect) {
    std::uint8_t form = 0x04;
    // Double signs are tested before single ones, or "--X" would be cut to "-X" and fail as a
    // register. A base without signs keeps form 4, no offset: ,X gives 84 and ,Y++ gives A1.
    if (base.substr(0, 2) == "--") {
      form = 0x03;
      base.remove_prefix(2);
    } else if (!base.empty() && base.front() == '-') {
      form = 0x02;
      base.remove_prefix(1);
    } else if (base.size() >= 2 && base.substr(base.size() - 2) == "++") {
      form = 0x01;
      base.remove_suffix(2);
    } else if (!base.empty() && base.back() == '+') {
      form = 0x00;
      base.remove_suffix(1);
    }
    if (indirect && (form == 0x00 || form == 0x02)) Fail("no indirect form of ,R+ and ,-R; use ,R++ or ,--R");
    const int reg = IndexRegisterBits(base);
    if (reg < 0) Fail("an index register expected: " + std::string(base));
    bytes_.push_back(static_cast<std::uint8_t>(0x80 | reg | (indirect ? 0x10 : 0x00) | form));
  }

  // With PCR the operand is a target address and the distance is worked out; with PC it is the
  // offset itself. LEAX $1010,PCR at $1000 is three bytes long in the short form, so its offset is
  // $0D: 30 8C 0D.
  void ProgramCounterRelative(std::string_view offset, Force force, std::uint8_t indirectBit, bool targetGiven) {
    bool known = false;
    const std::int32_t value = Value(offset, &known);
    // Fixed before the post-byte is pushed, since distance() is called again after that and must
    // not count it twice.
    const std::size_t before = bytes_.size() + 1;  // the opcode bytes and the post-byte
    auto distance = [&](std::size_t offsetBytes) {
      if (!targetGiven) return value;
      return static_cast<std::int32_t>(
          static_cast<std::int16_t>(static_cast<std::uint16_t>(value - context_.counter - before - offsetBytes)));
    };
    bool wide = force == Force::sixteenBit;
    if (force == Force::none) context_.sizeByValue = true;
    // The short form is tried with its own length; an unknown target takes the wide one.
    if (force == Force::none) wide = !known || !FitsSigned(distance(1), 8);
    if (force == Force::fiveBit) Fail("a program-counter offset has no 5-bit form");
    if (wide) {
      bytes_.push_back(static_cast<std::uint8_t>(0x8D | indirectBit));
      // The wide form is one byte longer, so its distance is one less than the one tested above.
      PutWord(distance(2) & 0xFFFF);
      return;
    }
    if (context_.final && !FitsSigned(distance(1), 8)) Fail("offset does not fit in 8 bits");
    bytes_.push_back(static_cast<std::uint8_t>(0x8C | indirectBit));
    bytes_.push_back(static_cast<std::uint8_t>(distance(1)));
  }

  // One bit for each register, so order and repeats do not matter: A,B,X and D,X both give 16. Bit
  // 6 is the other stack pointer, U in a list for S and S in a list for U; a stack's own pointer
  // is refused.
  std::uint8_t RegisterList(std::string_view operand, bool systemStack) {
    std::uint8_t bits = 0;
    while (!operand.empty()) {
      const std::size_t comma = operand.find(',');
      const std::string key = NameKey(Trimmed(operand.substr(0, comma)));
      operand = comma == std::string_view::npos ? std::string_view() : operand.substr(comma + 1);
      if (key == "CC")
        bits |= 0x01;
      else if (key == "A")
        bits |= 0x02;
      else if (key == "B")
        bits |= 0x04;
      else if (key == "D")
        bits |= 0x06;
      else if (key == "DP")
        bits |= 0x08;
      else if (key == "X")
        bits |= 0x10;
      else if (key == "Y")
        bits |= 0x20;
      else if (key == (systemStack ? "U" : "S"))
        bits |= 0x40;
      else if (key == "PC")
        bits |= 0x80;
      else
        Fail("no register " + key + " in the list of " + std::string(row_.name));
    }
    return bits;
  }

  void Transfer(std::string_view operand) {
    const std::size_t comma = operand.find(',');
    if (comma == std::string_view::npos) Fail(std::string(row_.name) + " takes two registers: " + std::string(operand));
    Opcode(row_.opcode);
    // The source goes in the high four bits, the destination in the low four. A third register
    // stays in the second name and fails the lookup.
    bytes_.push_back(static_cast<std::uint8_t>(TransferCode(operand.substr(0, comma)) << 4 |
                                               TransferCode(operand.substr(comma + 1))));
  }

  static int TransferCode(std::string_view name) {
    const std::string key = NameKey(Trimmed(name));
    // The index in the table is the register's code, so the table's order matters. Empty entries
    // are passed over, or a missing register name would match one of them.
    for (std::size_t i = 0; i < kTransferRegisters.size(); ++i) {
      if (!kTransferRegisters[i].empty() && key == kTransferRegisters[i]) return static_cast<int>(i);
    }
    Fail("no transfer register " + key);
  }

  const MnemonicRow& row_;
  EncodingContext& context_;
  InstructionBytes bytes_;
};

}  // namespace

// Each call starts with an empty buffer. `sizeByValue` and `firstUnknown` in the context are set
// here but not cleared, so a caller that reuses the context has to reset them itself.
InstructionBytes EncodeInstruction(const MnemonicRow& row, std::string_view operand, EncodingContext& context) {
  return InstructionEncoder(row, context).Encode(operand);
}

}  // namespace vorndis::motorola
