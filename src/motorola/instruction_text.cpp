/*
 * Writes the bytes of one instruction as a mnemonic and an operand, choosing size prefixes so that
 * assembling the text gives the same bytes again. WriteStatement runs a StatementWriter once:
 * Write finds the opcode's table entry, and WriteOperand branches on its addressing mode. All of
 * them draw from one ByteReader, so bytes must be read in instruction order, and its position
 * serves both as the length and as the base of relative targets. Where the text cannot stand for
 * the bytes, keepsBytes is cleared and the text is only a description.
 */
#include "motorola/instruction_text.h"

#include <array>
#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>

#include "motorola/mnemonic_table.h"

namespace vorndis::motorola {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";

// The range of a two's complement number: 5 bits hold -16 to 15, 8 bits hold -128 to 127.
bool FitsSigned(int value, int bits) {
  const int limit = 1 << (bits - 1);
  return value >= -limit && value < limit;
}

// The parts joined into one string. GCC 12 warns falsely (-Wrestrict) on a
// literal added to a temporary string in an optimised build; appending to a
// string of the whole size keeps clear of it.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (const std::string_view part : parts) text.append(part);
  return text;
}

// A byte as the signed displacement it stands for.
int Signed8(std::uint8_t value) { return value >= 0x80 ? value - 0x100 : value; }

// The bytes of the line, read in turn; `cut` once a read ran past them.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t Byte() {
    if (pos_ >= bytes_.size()) {
      cut_ = true;
      // The position moves on even without a byte, so the length reported for a cut instruction is
      // the one its opcode calls for.
      ++pos_;
      return 0;
    }
    return bytes_[pos_++];
  }
  std::uint16_t Word() {
    // Read in a statement of its own, because the two operands of | may be evaluated in either
    // order.
    const std::uint8_t high = Byte();
    return static_cast<std::uint16_t>(high << 8 | Byte());
  }
  std::size_t position() const { return pos_; }
  // Also true when bytes are left over: the span has to hold exactly one instruction.
  bool cut() const { return cut_ || pos_ != bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool cut_ = false;
};

class StatementWriter {
 public:
  StatementWriter(std::span<const std::uint8_t> bytes, std::uint16_t address, std::string_view name,
                  const NameValues& names)
      : in_(bytes), address_(address), name_(name), names_(names) {}

  Statement Write() {
    std::uint8_t op = in_.Byte();
    std::size_t page = 0;
    // These two prefixes select the second and third opcode page; the byte after them is the
    // opcode proper.
    if (op == 0x10 || op == 0x11) {
      page = op == 0x10 ? 1 : 2;
      op = in_.Byte();
    }
    const OpcodeEntry entry = kOpcodePages[page][op];
    if (entry.mode == Mode::none) {
      // An unassigned opcode covers just the bytes read so far: one, or two with a prefix.
      out_.keepsBytes = false;
      out_.length = in_.position();
      return out_;
    }
    // Row numbers in the entries count from 1.
    const MnemonicRow& row = kMnemonics[entry.row - 1U];
    out_.mnemonic = row.name;
    WriteOperand(entry.mode, row.shape);
    out_.length = in_.position();
    if (in_.cut()) out_.keepsBytes = false;
    return out_;
  }

 private:
  // A name stands in for a number only if it has exactly that value. Register names are refused
  // because an operand such as A,X would be read as the register.
  bool NameFits(std::uint16_t value) const {
    return !name_.empty() && !IsRegisterName(name_) && names_.Has(name_, value);
  }
  std::string Byte(std::uint8_t value) const { return NameFits(value) ? std::string(name_) : HexByte(value); }
  std::string Word(std::uint16_t value) const { return NameFits(value) ? std::string(name_) : HexWord(value); }

  // A signed index offset: its name, the name of its magnitude after "-",
  // or the number.
  std::string Offset(int value, bool wide) const {
    // Negative offsets are compared as 16-bit values first: -2 matches a name worth $FFFE. Failing
    // that, a name worth 2 gives "-" and the name, and with neither the text is -$02, or -$0002
    // when wide.
    if (NameFits(static_cast<std::uint16_t>(value))) return std::string(name_);
    if (value < 0 && NameFits(static_cast<std::uint16_t>(-value))) return Joined({"-", name_});
    const auto magnitude = static_cast<std::uint16_t>(value < 0 ? -value : value);
    const std::string digits = wide ? HexWord(magnitude) : HexByte(static_cast<std::uint8_t>(magnitude));
    return value < 0 ? Joined({"-", digits}) : digits;
  }

  void WriteOperand(Mode mode, Shape shape) {
    switch (mode) {
      case Mode::none:
      case Mode::inherent: break;
      case Mode::immediate8: out_.operand = Joined({"#", Byte(in_.Byte())}); break;
      case Mode::immediate16: out_.operand = Joined({"#", Word(in_.Word())}); break;
      // The "<" holds the operand to its one-byte form.
      case Mode::direct: out_.operand = Joined({"<", Byte(in_.Byte())}); break;
      case Mode::extended: {
        const std::uint16_t value = in_.Word();
        // Without ">" an address of the direct page would be assembled direct.
        out_.operand = Joined({value < 0x100 ? ">" : "", Word(value)});
        break;
      }
      case Mode::relative8: {
        // Read before the position is used, since the displacement counts from the end of the
        // instruction. At $1000 a two-byte branch with displacement $FE gives $1000 + 2 - 2 =
        // $1000.
        const int displacement = Signed8(in_.Byte());
        out_.operand = Word(static_cast<std::uint16_t>(address_ + in_.position() + displacement));
        break;
      }
      case Mode::relative16: {
        // Needs no sign extension, as the sum is cut to 16 bits: $1000 + 3 + $FFFD wraps to $1000.
        const std::uint16_t displacement = in_.Word();
        out_.operand = Word(static_cast<std::uint16_t>(address_ + in_.position() + displacement));
        break;
      }
      // Bit 6 of the list means the stack pointer that is not being used for the stacking.
      case Mode::registerList: WriteRegisterList(in_.Byte(), shape == Shape::stackS ? "U" : "S"); break;
      case Mode::registerPair: WriteRegisterPair(in_.Byte()); break;
      case Mode::indexed: WriteIndexed(in_.Byte()); break;
    }
  }

  void WriteRegisterList(std::uint8_t post, std::string_view otherStack) {
    static constexpr std::array<std::string_view, 8> kBits{"CC", "A", "B", "DP", "X", "Y", "", "PC"};
    std::string& list = out_.operand;
    for (int bit = 0; bit < 8; ++bit) {
      if ((post & (1U << bit)) == 0) continue;
      // A and B together are D, as the usual source writes them.
      if (bit == 1 && (post & 0x04) != 0) {
        list += list.empty() ? "D" : ",D";
        // Steps over B as well, the loop's own increment doing the rest: $86 gives "D,PC".
        ++bit;
        continue;
      }
      if (!list.empty()) list += ',';
      list += bit == 6 ? otherStack : kBits[static_cast<std::size_t>(bit)];
    }
  }

  void WriteRegisterPair(std::uint8_t post) {
    const std::string_view first = kTransferRegisters[post >> 4];
    const std::string_view second = kTransferRegisters[post & 0x0F];
    // Register codes without a name show as "?", which does not assemble.
    if (first.empty() || second.empty()) out_.keepsBytes = false;
    out_.operand = std::string(first.empty() ? "?" : first) + "," + std::string(second.empty() ? "?" : second);
  }

  void WriteIndexed(std::uint8_t post) {
    const std::string reg(kIndexRegisters[(post >> 5) & 0x03]);
    if (post < 0x80) {
      int value = post & 0x1F;
      // Sign-extends five bits: $1F is 31 - 32 = -1, written -$01.
      if (value >= 16) value -= 32;
      // "0,X" would be read as ",X", which has no offset byte.
      out_.operand = Joined({value == 0 ? "<<" : "", Offset(value, false), ",", reg});
      return;
    }
    const bool indirect = (post & 0x10) != 0;
    std::string body;
    // Bit 4 only adds the brackets, so most forms share a case with their indirect twin. Stepping
    // by one has no indirect form, so $10 and $12 end in the default.
    switch (post & 0x1F) {
      case 0x00: body = "," + reg + "+"; break;
      case 0x01:
      case 0x11: body = "," + reg + "++"; break;
      case 0x02: body = ",-" + reg; break;
      case 0x03:
      case 0x13: body = ",--" + reg; break;
      case 0x04:
      case 0x14: body = "," + reg; break;
      case 0x05:
      case 0x15: body = "B," + reg; break;
      case 0x06:
      case 0x16: body = "A," + reg; break;
      case 0x0B:
      case 0x1B: body = "D," + reg; break;
      case 0x08:
      case 0x18: {
        const int value = Signed8(in_.Byte());
        // "<" is needed where a shorter encoding would do. Without brackets that is the 5-bit
        // form, so 5 becomes "<$05" while 20 stays "$14". Indirect forms have no 5-bit offset,
        // leaving only 0, which could be dropped altogether.
        const bool shorter = indirect ? value == 0 : FitsSigned(value, 5);
        body = Joined({shorter ? "<" : "", Offset(value, false), ",", reg});
        break;
      }
      case 0x09:
      case 0x19: {
        const int value = static_cast<std::int16_t>(in_.Word());
        // Offsets from -128 to 127 would fit the 8-bit form, so ">" holds them to 16 bits.
        body = Joined({FitsSigned(value, 8) ? ">" : "", Offset(value, true), ",", reg});
        break;
      }
      case 0x0C:
      case 0x1C:
      case 0x0D:
      case 0x1D: body = ProgramCounterRelative(post); break;
      case 0x1F:
        // Only this value of the byte is taken as the indirect address form; the others with these
        // low bits fall through as unknown.
        if (post == 0x9F) {
          body = Word(in_.Word());
          break;
        }
        [[fallthrough]];
      default:
        out_.keepsBytes = false;
        body = "?," + reg;
        break;
    }
    out_.operand = indirect ? "[" + body + "]" : body;
  }

  std::string ProgramCounterRelative(std::uint8_t post) {
    // The processor ignores the register bits of these forms; no text keeps them.
    if ((post & 0x60) != 0) out_.keepsBytes = false;
    if ((post & 0x01) == 0) {
      const int displacement = Signed8(in_.Byte());
      return Word(static_cast<std::uint16_t>(address_ + in_.position() + displacement)) + ",PCR";
    }
    // The shorter form ends one byte earlier, so its displacement to the same target is one
    // greater. Displacements from -129 to 126 therefore get the ">".
    const int displacement = static_cast<std::int16_t>(in_.Word());
    const auto target = static_cast<std::uint16_t>(address_ + in_.position() + displacement);
    // One byte shorter, the 8-bit form would reach the same target.
    return Joined({FitsSigned(displacement + 1, 8) ? ">" : "", Word(target), ",PCR"});
  }

  ByteReader in_;
  std::uint16_t address_;
  std::string_view name_;
  const NameValues& names_;
  Statement out_;
};

}  // namespace

std::string HexByte(std::uint8_t value) { return {'$', kDigits[value >> 4], kDigits[value & 0x0F]}; }

std::string HexWord(std::uint16_t value) {
  return {'$', kDigits[value >> 12], kDigits[(value >> 8) & 0x0F], kDigits[(value >> 4) & 0x0F], kDigits[value & 0x0F]};
}

// Reads the value out of the name itself: one of the four letters, "_" and one to four upper-case
// hex digits. V_40 and V_0040 both have $40, while V_4g and v_40 are refused.
bool NameValues::GeneratedNameHas(std::string_view name, std::uint16_t value) {
  constexpr std::size_t kMaxDigits = 4;
  if (name.size() < 3 || name.size() > 2 + kMaxDigits || name[1] != '_') return false;
  if (name[0] != 'A' && name[0] != 'V' && name[0] != 'O' && name[0] != 'I') return false;
  unsigned number = 0;
  for (const char c : name.substr(2)) {
    const std::size_t digit = kDigits.find(c);
    if (digit == std::string_view::npos) return false;
    number = number * 16 + static_cast<unsigned>(digit);
  }
  return number == value;
}

bool IsRegisterName(std::string_view name) {
  static constexpr std::array<std::string_view, 11> kRegisters{"A", "B",  "D",   "X",  "Y", "U",
                                                               "S", "PC", "PCR", "CC", "DP"};
  // No register name is longer than PCR.
  if (name.size() > 3) return false;
  for (const std::string_view reg : kRegisters) {
    if (reg.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < reg.size(); ++i) {
      // The cast matters because toupper is undefined for negative char values.
      same = same && std::toupper(static_cast<unsigned char>(name[i])) == reg[i];
    }
    if (same) return true;
  }
  return false;
}

// The returned length can exceed the size of `bytes` when the instruction is cut short; keepsBytes
// is then false.
Statement WriteStatement(std::span<const std::uint8_t> bytes, std::uint16_t address, std::string_view name,
                         const NameValues& names) {
  return StatementWriter(bytes, address, name, names).Write();
}

}  // namespace vorndis::motorola
