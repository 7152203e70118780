// The decoder against an independent one: the capstone library's M680X
// decoder in 6809 mode. Every page-0 opcode, every second byte after 0x10
// and 0x11, and with each of them every value of the byte that follows (so
// every indexed post-byte, immediate, direct address, branch displacement,
// register list and transfer post-byte), with two tails of operand bytes:
// one with positive offsets and one with negative offsets and high bits set.
//
// For each instruction the length must agree, and the one-pass VORN line
// must be the one built here from capstone's operand details: immediate
// values, direct and extended addresses, branch and program-counter-relative
// targets, index offsets, base and offset registers, register lists and
// transfer registers. Only the differences listed in kDifferences below are
// allowed, and for those vorndis must write what the list says.
#include <gtest/gtest.h>

#ifdef VORNDIS_HAVE_CAPSTONE

#include <capstone/capstone.h>

#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "capstone_handle.h"
#include "decoder/decoder.h"
#include "index_forms.h"
#include "symbols/symbols.h"
#include "vorndis/memory_platform.h"

namespace vorndis {
namespace {

constexpr std::uint16_t kAddress = 0x1000;
constexpr std::size_t kCaseLength = 6;  // the longest instruction is five bytes

// ---------------------------------------------------------------------------
// Both decoders on one instruction.

struct VornLine {
  int length = 0;
  std::string mnemonic;
  std::string condition;
  std::string operand1;
  std::string operand2;
  // clang-format off
};

bool operator==(const VornLine& a, const VornLine& b) {
  return a.length == b.length && a.mnemonic == b.mnemonic && a.condition == b.condition &&
         a.operand1 == b.operand1 && a.operand2 == b.operand2;
}

std::ostream& operator<<(std::ostream& out, const VornLine& line) {
  return out << line.length << " bytes: " << line.mnemonic << (line.condition.empty() ? "" : ",") << line.condition
             << " [" << line.operand1 << "] [" << line.operand2 << "]";
}

// One-pass lines decoded at kAddress. One run state serves every case, as
// it serves every line of a run; the reader starts afresh on each case.
class Vorndis {
 public:
  Vorndis() {
    state_.onePass = true;
    state_.secondPass = true;
    state_.startAddress = kAddress;
    InitSymbolTable(state_);
    CreateScratchSymbol(state_);
  }

  VornLine Decode(const std::vector<std::uint8_t>& bytes) {
    state_.sourceFile.reset();
    files_.AddImage("CASE.BIN", bytes);
    state_.sourceFile = files_.OpenImage("CASE.BIN");
    state_.sourceOpen = true;
    state_.readPos = 0;
    state_.readLength = 0;
    state_.bytesRead = 0;
    state_.currentAddress = kAddress;
    state_.instructionAddress = kAddress;
    state_.byteCount = 0;
    state_.fields = {};
    DecodeInstruction(state_);
    const LineFields& f = state_.fields;
    return {state_.byteCount, f.mnemonic, f.condition, f.operand1, f.operand2};
  }

 private:
  MemoryConsole console_;
  MemoryFileSystem files_;
  RunState state_{console_, files_};
};
// clang-format on

class Capstone {
 public:
  bool ok() const { return handle_.ok(); }

  // The instruction at kAddress; null when capstone decodes nothing at all.
  std::unique_ptr<cs_insn, std::function<void(cs_insn*)>> Decode(const std::vector<std::uint8_t>& bytes) const {
    cs_insn* insn = nullptr;
    const std::size_t count = cs_disasm(handle_.get(), bytes.data(), bytes.size(), kAddress, 1, &insn);
    return {count == 1 ? insn : nullptr, [count](cs_insn* p) {
              if (p != nullptr) cs_free(p, count);
            }};
  }

 private:
  testing::CapstoneHandle handle_;
};

// capstone writes an opcode it does not know as a one-byte "fcb".
bool IsIllegal(const cs_insn& insn) { return std::string_view(insn.mnemonic) == "fcb"; }

// ---------------------------------------------------------------------------
// capstone's operand details as VORN text.

std::string Hex(unsigned value, int digits = 0) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 0x0F]);
    value >>= 4;
  } while (value != 0);
  while (static_cast<int>(text.size()) < digits) text.insert(text.begin(), '0');
  return text;
}

std::string Value(unsigned value) { return "16'" + Hex(value); }

std::string RegisterText(m680x_reg reg) {
  switch (reg) {
    case M680X_REG_A: return "A";
    case M680X_REG_B: return "B";
    case M680X_REG_D: return "AB";
    case M680X_REG_X: return "IX";
    case M680X_REG_Y: return "IY";
    case M680X_REG_U: return "US";
    case M680X_REG_S: return "SS";
    case M680X_REG_CC: return "F";
    case M680X_REG_DP: return "P";
    case M680X_REG_PC: return "PC";
    default: return "?register " + std::to_string(reg);
  }
}

// "APC" and the signed distance from the instruction's first byte.
std::string Distance(std::uint16_t target, int digits) {
  const auto distance = static_cast<std::int16_t>(target - kAddress);
  const int magnitude = distance < 0 ? -distance : distance;
  return std::string("APC") + (distance < 0 ? "-" : "+") + "16'" + Hex(static_cast<unsigned>(magnitude), digits);
}

std::string Braced(const std::string& text, bool indirect) { return indirect ? "{" + text + "}" : text; }

std::string Indexed(const m680x_op_idx& idx, const cs_insn& insn) {
  const bool indirect = (idx.flags & M680X_IDX_INDIRECT) != 0;
  if (idx.base_reg == M680X_REG_PC) {
    // capstone 4 puts the address after the instruction into offset_addr for
    // 8-bit offsets, without the offset; the target is taken from the offset.
    const auto target = static_cast<std::uint16_t>(kAddress + insn.size + idx.offset);
    const bool wide = idx.offset_bits == M680X_OFFSET_BITS_16;
    return Braced((wide ? "R16^" : "R8^") + Distance(target, wide ? 4 : 2), indirect);
  }
  const std::string reg = RegisterText(idx.base_reg);
  const std::string base = "{" + reg + "}";
  if (idx.offset_reg != M680X_REG_INVALID) return Braced(base + "+{" + RegisterText(idx.offset_reg) + "}", indirect);
  if (idx.inc_dec != 0) {
    const std::string step = std::to_string(idx.inc_dec < 0 ? -idx.inc_dec : idx.inc_dec);
    const bool post = (idx.flags & M680X_IDX_POST_INC_DEC) != 0;
    return Braced(post ? "{" + reg + "+" + step + "+}" : "{-" + step + "-" + reg + "}", indirect);
  }
  const int magnitude = idx.offset < 0 ? -idx.offset : idx.offset;
  const std::string sign = idx.offset < 0 ? "-" : "+";
  switch (idx.offset_bits) {
    case M680X_OFFSET_BITS_5: return base + sign + "A5^" + Value(static_cast<unsigned>(magnitude));
    case M680X_OFFSET_BITS_8:
      // Indirect 8-bit offsets keep their sign in the value: the low byte.
      if (indirect) return "{" + base + "+A8^" + Value(static_cast<std::uint8_t>(idx.offset)) + "}";
      return base + sign + "A8^" + Value(static_cast<unsigned>(magnitude));
    case M680X_OFFSET_BITS_16: return Braced(base + "+16^" + Value(static_cast<std::uint16_t>(idx.offset)), indirect);
    default: return Braced(base, indirect);
  }
}

std::string Branch(const cs_m680x_op& op, const cs_insn& insn) {
  const bool longBranch = insn.size > 2;
  return (longBranch ? "R16^" : "R8^") + Distance(op.rel.address, longBranch ? 4 : 2) + " ; " + Value(op.rel.address);
}

// A memory or immediate operand; `move16` for the "#I16^" of 16-bit loads.
std::string Operand(const cs_m680x_op& op, const cs_insn& insn, bool move16) {
  switch (op.type) {
    case M680X_OP_IMMEDIATE:
      if (op.size == 2) return (move16 ? "#I16^" : "#") + Value(static_cast<std::uint16_t>(op.imm));
      return "#" + Value(static_cast<std::uint8_t>(op.imm));
    case M680X_OP_DIRECT: return "[P]+" + Value(op.direct_addr);
    case M680X_OP_EXTENDED: return Braced("16^" + Value(op.ext.address), op.ext.indirect);
    case M680X_OP_INDEXED: return Indexed(op.idx, insn);
    case M680X_OP_RELATIVE: return Branch(op, insn);
    case M680X_OP_REGISTER: return RegisterText(op.reg);
    default: return "?operand type " + std::to_string(op.type);
  }
}

// ---------------------------------------------------------------------------
// capstone's mnemonics as VORN lines.

enum class Shape {
  kSourceFirst,    // loads, arithmetic, compares: memory operand, then the register
  kAddressFirst,   // LEAX ... LEAU: "#" and the indexed operand, then the register
  kRegisterFirst,  // stores: the register, then the memory operand
  kMemory,         // one memory operand: NEG ... CLR, JMP, JSR
  kRegisters,      // the register operands in capstone's order: NEGA ..., EXG, TFR, ABX
  kBranch,         // a relative target
  kStack,          // a register list
  kFlagMask,       // ORCC, ANDCC
  kFixed,          // no operand to compare: the VORN operands are fixed texts
};

struct Mnemonic {
  std::string_view capstone;
  std::string_view vorn;
  Shape shape;
  std::string_view condition = {};
  std::string_view operand1 = {};  // kFixed
  std::string_view operand2 = {};  // kFixed
};

// clang-format off
constexpr Mnemonic kMnemonics[] = {
    {"neg", "NEG", Shape::kMemory}, {"com", "NOT", Shape::kMemory}, {"lsr", "SR", Shape::kMemory},
    {"ror", "RRC", Shape::kMemory}, {"asr", "ASR", Shape::kMemory}, {"lsl", "ASL", Shape::kMemory},
    {"rol", "RLC", Shape::kMemory}, {"dec", "DEC", Shape::kMemory}, {"inc", "INC", Shape::kMemory},
    {"tst", "TEST", Shape::kMemory}, {"jmp", "JUMP", Shape::kMemory}, {"clr", "CLR", Shape::kMemory},
    {"jsr", "CALL", Shape::kMemory},

    {"nega", "NEG", Shape::kRegisters}, {"coma", "NOT", Shape::kRegisters}, {"lsra", "SR", Shape::kRegisters},
    {"rora", "RRC", Shape::kRegisters}, {"asra", "ASR", Shape::kRegisters}, {"lsla", "ASL", Shape::kRegisters},
    {"rola", "RLC", Shape::kRegisters}, {"deca", "DEC", Shape::kRegisters}, {"inca", "INC", Shape::kRegisters},
    {"tsta", "TEST", Shape::kRegisters}, {"clra", "CLR", Shape::kRegisters},
    {"negb", "NEG", Shape::kRegisters}, {"comb", "NOT", Shape::kRegisters}, {"lsrb", "SR", Shape::kRegisters},
    {"rorb", "RRC", Shape::kRegisters}, {"asrb", "ASR", Shape::kRegisters}, {"lslb", "ASL", Shape::kRegisters},
    {"rolb", "RLC", Shape::kRegisters}, {"decb", "DEC", Shape::kRegisters}, {"incb", "INC", Shape::kRegisters},
    {"tstb", "TEST", Shape::kRegisters}, {"clrb", "CLR", Shape::kRegisters},

    {"suba", "SUB", Shape::kSourceFirst}, {"cmpa", "COMP", Shape::kSourceFirst},
    {"sbca", "SUBC", Shape::kSourceFirst}, {"anda", "AND", Shape::kSourceFirst},
    {"bita", "TEST", Shape::kSourceFirst}, {"lda", "MOVE", Shape::kSourceFirst},
    {"eora", "XOR", Shape::kSourceFirst}, {"adca", "ADDC", Shape::kSourceFirst},
    {"ora", "OR", Shape::kSourceFirst}, {"adda", "ADD", Shape::kSourceFirst},
    {"subb", "SUB", Shape::kSourceFirst}, {"cmpb", "COMP", Shape::kSourceFirst},
    {"sbcb", "SUBC", Shape::kSourceFirst}, {"andb", "AND", Shape::kSourceFirst},
    {"bitb", "TEST", Shape::kSourceFirst}, {"ldb", "MOVE", Shape::kSourceFirst},
    {"eorb", "XOR", Shape::kSourceFirst}, {"adcb", "ADDC", Shape::kSourceFirst},
    {"orb", "OR", Shape::kSourceFirst}, {"addb", "ADD", Shape::kSourceFirst},
    {"subd", "SUB", Shape::kSourceFirst}, {"addd", "ADD", Shape::kSourceFirst},
    {"cmpx", "COMP", Shape::kSourceFirst}, {"cmpd", "COMP", Shape::kSourceFirst},
    {"cmpy", "COMP", Shape::kSourceFirst}, {"cmpu", "COMP", Shape::kSourceFirst},
    {"cmps", "COMP", Shape::kSourceFirst}, {"ldd", "MOVE", Shape::kSourceFirst},
    {"ldx", "MOVE", Shape::kSourceFirst}, {"ldy", "MOVE", Shape::kSourceFirst},
    {"ldu", "MOVE", Shape::kSourceFirst}, {"lds", "MOVE", Shape::kSourceFirst},

    {"leax", "MOVE", Shape::kAddressFirst}, {"leay", "MOVE", Shape::kAddressFirst},
    {"leas", "MOVE", Shape::kAddressFirst}, {"leau", "MOVE", Shape::kAddressFirst},

    {"sta", "MOVE", Shape::kRegisterFirst}, {"stb", "MOVE", Shape::kRegisterFirst},
    {"std", "MOVE", Shape::kRegisterFirst}, {"stx", "MOVE", Shape::kRegisterFirst},
    {"sty", "MOVE", Shape::kRegisterFirst}, {"stu", "MOVE", Shape::kRegisterFirst},
    {"sts", "MOVE", Shape::kRegisterFirst},

    {"exg", "EX", Shape::kRegisters}, {"tfr", "MOVE", Shape::kRegisters}, {"abx", "ADD", Shape::kRegisters},

    {"bra", "JUMP", Shape::kBranch}, {"lbra", "JUMP", Shape::kBranch},
    {"bsr", "CALL", Shape::kBranch}, {"lbsr", "CALL", Shape::kBranch},
    {"brn", "JUMP", Shape::kBranch, "NV"}, {"lbrn", "JUMP", Shape::kBranch, "NV"},
    {"bhi", "JUMP", Shape::kBranch, "HI"}, {"lbhi", "JUMP", Shape::kBranch, "HI"},
    {"bls", "JUMP", Shape::kBranch, "LS"}, {"lbls", "JUMP", Shape::kBranch, "LS"},
    {"bcc", "JUMP", Shape::kBranch, "CC"}, {"lbcc", "JUMP", Shape::kBranch, "CC"},
    {"bcs", "JUMP", Shape::kBranch, "CS"}, {"lbcs", "JUMP", Shape::kBranch, "CS"},
    {"bne", "JUMP", Shape::kBranch, "NE"}, {"lbne", "JUMP", Shape::kBranch, "NE"},
    {"beq", "JUMP", Shape::kBranch, "EQ"}, {"lbeq", "JUMP", Shape::kBranch, "EQ"},
    {"bvc", "JUMP", Shape::kBranch, "VC"}, {"lbvc", "JUMP", Shape::kBranch, "VC"},
    {"bvs", "JUMP", Shape::kBranch, "VS"}, {"lbvs", "JUMP", Shape::kBranch, "VS"},
    {"bpl", "JUMP", Shape::kBranch, "PL"}, {"lbpl", "JUMP", Shape::kBranch, "PL"},
    {"bmi", "JUMP", Shape::kBranch, "MI"}, {"lbmi", "JUMP", Shape::kBranch, "MI"},
    {"bge", "JUMP", Shape::kBranch, "GE"}, {"lbge", "JUMP", Shape::kBranch, "GE"},
    {"blt", "JUMP", Shape::kBranch, "LT"}, {"lblt", "JUMP", Shape::kBranch, "LT"},
    {"bgt", "JUMP", Shape::kBranch, "GT"}, {"lbgt", "JUMP", Shape::kBranch, "GT"},
    {"ble", "JUMP", Shape::kBranch, "LE"}, {"lble", "JUMP", Shape::kBranch, "LE"},

    {"pshs", "PUSHS", Shape::kStack}, {"puls", "POPS", Shape::kStack},
    {"pshu", "PUSHU", Shape::kStack}, {"pulu", "POPU", Shape::kStack},

    {"orcc", "OR", Shape::kFlagMask}, {"andcc", "AND", Shape::kFlagMask},
    {"cwai", "ANDWAIT", Shape::kSourceFirst},

    {"nop", "NOP", Shape::kFixed}, {"sync", "WAIT", Shape::kFixed}, {"rts", "RET", Shape::kFixed},
    {"rti", "RETI", Shape::kFixed}, {"daa", "DAA", Shape::kFixed, {}, "A"},
    {"sex", "CONV", Shape::kFixed, {}, "B", "AB"}, {"mul", "MUL", Shape::kFixed, {}, "A", "B,AB"},
    {"swi", "TRAP", Shape::kFixed, {}, "#1"}, {"swi2", "TRAP", Shape::kFixed, {}, "#2"},
    {"swi3", "TRAP", Shape::kFixed, {}, "#3"},
};
// clang-format on

// ORCC and ANDCC masks that VORN writes as one single-flag mnemonic.
struct FlagMnemonic {
  std::uint8_t orMask;
  std::string_view orName;
  std::string_view andName;  // for the complement of orMask
};
// clang-format off
constexpr FlagMnemonic kFlagMnemonics[] = {
    {0x01, "SETC", "CLRC"}, {0x02, "SETV", "CLRV"}, {0x04, "SETZ", "CLRZ"},
    {0x08, "SETN", "CLRN"}, {0x10, "SETI", "CLRI"}, {0x20, "SETH", "CLRH"},
    {0x40, "SETF", "CLRF"}, {0x80, "SETE", "CLRE"}, {0x50, "IOFF", "ION"},
};
// clang-format on

// The stack post-byte bits, bit 7 first, as capstone names the registers.
constexpr std::array<m680x_reg, 8> kStackOrder{M680X_REG_PC, M680X_REG_U, M680X_REG_Y, M680X_REG_X,
                                               M680X_REG_DP, M680X_REG_B, M680X_REG_A, M680X_REG_CC};

std::string StackList(const cs_m680x& detail) {
  std::string list;
  for (const m680x_reg reg : kStackOrder) {
    for (int i = 1; i < detail.op_count; ++i) {
      const m680x_reg listed = detail.operands[i].reg;
      // The stack pointer bit names the other stack pointer: U for PSHS/PULS, S for PSHU/PULU.
      const bool match = listed == reg || (reg == M680X_REG_U && listed == M680X_REG_S);
      if (!match) continue;
      if (!list.empty()) list += '|';
      list += RegisterText(listed);
    }
  }
  return list;
}

void FlagMask(const cs_insn& insn, VornLine& line) {
  const auto mask = static_cast<std::uint8_t>(insn.detail->m680x.operands[1].imm);
  const bool isOr = line.mnemonic == "OR";
  for (const FlagMnemonic& flag : kFlagMnemonics) {
    if (isOr ? mask == flag.orMask : mask == static_cast<std::uint8_t>(~flag.orMask)) {
      line.mnemonic = isOr ? flag.orName : flag.andName;
      return;
    }
  }
  line.operand1 = "#" + Value(mask);
  line.operand2 = "F";
}

// The VORN line that capstone's decoding stands for; nullopt for a mnemonic
// the table does not know.
std::optional<VornLine> ExpectedLine(const cs_insn& insn) {
  const cs_m680x& detail = insn.detail->m680x;
  const cs_m680x_op* ops = detail.operands;
  for (const Mnemonic& m : kMnemonics) {
    if (m.capstone != insn.mnemonic) continue;
    VornLine line{insn.size, std::string(m.vorn), std::string(m.condition), {}, {}};
    const bool move16 = m.vorn == "MOVE";
    switch (m.shape) {
      case Shape::kSourceFirst:
        if (detail.op_count == 1) {  // CWAI: the mask and the condition codes
          line.operand1 = Operand(ops[0], insn, false);
          line.operand2 = "F";
        } else {
          line.operand1 = Operand(ops[1], insn, move16);
          line.operand2 = RegisterText(ops[0].reg);
        }
        break;
      case Shape::kAddressFirst:
        line.operand1 = "#" + Operand(ops[1], insn, false);
        line.operand2 = RegisterText(ops[0].reg);
        break;
      case Shape::kRegisterFirst:
        line.operand1 = RegisterText(ops[0].reg);
        line.operand2 = Operand(ops[1], insn, false);
        break;
      case Shape::kMemory:
      case Shape::kBranch: line.operand1 = Operand(ops[0], insn, false); break;
      case Shape::kRegisters:
        if (detail.op_count > 0) line.operand1 = RegisterText(ops[0].reg);
        if (detail.op_count > 1) line.operand2 = RegisterText(ops[1].reg);
        break;
      case Shape::kStack: line.operand1 = StackList(detail); break;
      case Shape::kFlagMask: FlagMask(insn, line); break;
      case Shape::kFixed:
        line.operand1 = m.operand1;
        line.operand2 = m.operand2;
        break;
    }
    return line;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The deliberate differences. Each entry says which instructions it covers,
// in terms of the instruction set (checked against capstone's own verdict
// where that is the point), and exactly what vorndis writes for them instead
// of what capstone writes. Every other disagreement fails the test.

struct Case {
  std::vector<std::uint8_t> bytes;
  const cs_insn* insn;  // capstone's decoding, null when it has none
  const Capstone* capstone;

  bool CapstoneIllegal() const { return insn == nullptr || IsIllegal(*insn); }

  // capstone's verdict on the same bytes with `value` at `index`.
  bool CapstoneDecodesWith(std::size_t index, std::uint8_t value) const {
    std::vector<std::uint8_t> changed = bytes;
    changed[index] = value;
    const auto other = capstone->Decode(changed);
    return other != nullptr && !IsIllegal(*other);
  }

  // True when capstone decodes the same opcode with the plain indexed
  // post-byte 0x84 at `index` as an instruction with an indexed operand.
  bool CapstoneIndexedWith(std::size_t index) const {
    std::vector<std::uint8_t> changed = bytes;
    changed[index] = 0x84;
    const auto other = capstone->Decode(changed);
    if (other == nullptr || IsIllegal(*other)) return false;
    const cs_m680x& detail = other->detail->m680x;
    for (int i = 0; i < detail.op_count; ++i) {
      if (detail.operands[i].type == M680X_OP_INDEXED) return true;
    }
    return false;
  }
};

std::string DataItems(const std::vector<std::uint8_t>& bytes, int count) {
  std::string items;
  for (int i = 0; i < count; ++i) {
    if (i > 0) items += ',';
    items += Value(bytes[static_cast<std::size_t>(i)]);
  }
  return items;
}

// The opcode bytes in front of an indexed post-byte: 1, or 2 after a prefix.
std::size_t PostBytePosition(const Case& c) { return c.bytes[0] == 0x10 || c.bytes[0] == 0x11 ? 2 : 1; }

using testing::IsUndefinedIndexForm;

struct Difference {
  const char* name;
  // Where the difference applies.
  bool (*covers)(const Case&);
  // What vorndis writes there; empty texts are not compared.
  bool (*vorndisWrites)(const Case&, const VornLine&);
};

constexpr Difference kDifferences[] = {
    // An opcode that takes an indexed operand, with an undefined post-byte.
    // capstone rejects the whole instruction and writes its first byte alone
    // as data; vorndis decodes the instruction with the operand "+?" after the
    // base register (inside a second pair of braces when bit 4 is set), reads
    // no byte after the post-byte, and goes on behind it.
    {"undefined indexed post-byte",
     [](const Case& c) {
       const std::size_t at = PostBytePosition(c);
       return c.CapstoneIllegal() && IsUndefinedIndexForm(c.bytes[at]) && c.CapstoneIndexedWith(at);
     },
     [](const Case& c, const VornLine& v) {
       const std::size_t at = PostBytePosition(c);
       return v.length == static_cast<int>(at) + 1 &&
              (v.operand1.find("+?") != std::string::npos || v.operand2.find("+?") != std::string::npos);
     }},
    // A prefix 0x10 or 0x11 followed by a byte that its page does not define.
    // capstone writes the prefix alone as data and decodes the next byte as
    // a new instruction; vorndis writes the prefix and that byte together as
    // one ".8" line of two items and goes on behind them.
    {"undefined prefix pair",
     [](const Case& c) {
       return (c.bytes[0] == 0x10 || c.bytes[0] == 0x11) && c.CapstoneIllegal() && !c.CapstoneDecodesWith(2, 0x84) &&
              !c.CapstoneDecodesWith(2, 0x00);
     },
     [](const Case& c, const VornLine& v) {
       return v == VornLine{2, ".8", "", DataItems(c.bytes, 2), ""};
     }},
    // EXG and TFR with a register code that names no 6809 register (6, 7,
    // 12 to 15) in either nibble. capstone rejects the instruction; vorndis
    // decodes it with "R_?" for that register, two bytes long.
    {"transfer without register",
     [](const Case& c) {
       auto unnamed = [](int code) { return code == 6 || code == 7 || code >= 12; };
       return (c.bytes[0] == 0x1E || c.bytes[0] == 0x1F) && c.CapstoneIllegal() &&
              (unnamed(c.bytes[1] >> 4) || unnamed(c.bytes[1] & 0x0F));
     },
     [](const Case& c, const VornLine& v) {
       return v.length == 2 && v.mnemonic == (c.bytes[0] == 0x1E ? "EX" : "MOVE") &&
              (v.operand1 == "R_?" || v.operand2 == "R_?");
     }},
};

// An opcode both decoders reject: vorndis writes its byte as a one-item ".8" line.
bool WritesOneUndefinedByte(const Case& c, const VornLine& v) {
  return v.length == 1 && v.mnemonic == ".8" && v.operand1.rfind(DataItems(c.bytes, 1), 0) == 0;
}

// ---------------------------------------------------------------------------

std::string Bytes(const std::vector<std::uint8_t>& bytes, std::size_t count) {
  std::ostringstream text;
  for (std::size_t i = 0; i < count && i < bytes.size(); ++i) text << (i == 0 ? "" : " ") << Hex(bytes[i], 2);
  return text.str();
}

struct Tally {
  int agreed = 0;
  std::array<int, std::size(kDifferences)> differences{};
};

// Checks one instruction; returns false (after reporting) on a disagreement.
bool Compare(const Capstone& capstone, Vorndis& decoder, const std::vector<std::uint8_t>& bytes, Tally& tally) {
  const VornLine vorndis = decoder.Decode(bytes);
  const auto insn = capstone.Decode(bytes);
  const Case c{bytes, insn.get(), &capstone};
  for (std::size_t i = 0; i < std::size(kDifferences); ++i) {
    if (!kDifferences[i].covers(c)) continue;
    ++tally.differences[i];
    if (kDifferences[i].vorndisWrites(c, vorndis)) return true;
    ADD_FAILURE() << Bytes(bytes, 5) << ": " << kDifferences[i].name << ", but vorndis writes " << vorndis;
    return false;
  }
  if (c.CapstoneIllegal()) {
    if (WritesOneUndefinedByte(c, vorndis)) {
      ++tally.agreed;
      return true;
    }
    ADD_FAILURE() << Bytes(bytes, 5) << ": capstone rejects it, vorndis writes " << vorndis;
    return false;
  }
  const std::optional<VornLine> expected = ExpectedLine(*insn);
  if (!expected) {
    ADD_FAILURE() << Bytes(bytes, 5) << ": no VORN form for capstone's " << insn->mnemonic;
    return false;
  }
  if (vorndis == *expected) {
    ++tally.agreed;
    return true;
  }
  ADD_FAILURE() << Bytes(bytes, 5) << " (capstone: " << insn->mnemonic << " " << insn->op_str << ")\n  capstone "
                << *expected << "\n  vorndis  " << vorndis;
  return false;
}

// Operand bytes after the swept byte: positive offsets and small values, then
// negative offsets with the high bits set.
constexpr std::array<std::array<std::uint8_t, 4>, 2> kTails{{{0x12, 0x34, 0x56, 0x78}, {0xF0, 0x80, 0xFF, 0x7F}}};

// Every `lead` bytes, then every value of the next byte, then each tail.
void Sweep(const Capstone& capstone, Vorndis& decoder, const std::vector<std::uint8_t>& lead, Tally& tally,
           int& failures) {
  for (int next = 0; next < 256 && failures < 20; ++next) {
    for (const auto& tail : kTails) {
      std::vector<std::uint8_t> bytes = lead;
      bytes.push_back(static_cast<std::uint8_t>(next));
      bytes.insert(bytes.end(), tail.begin(), tail.end());
      bytes.resize(kCaseLength, 0x12);
      if (!Compare(capstone, decoder, bytes, tally)) ++failures;
    }
  }
}

class CapstoneDifferential : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(capstone_.ok()) << "capstone cannot decode the 6809"; }
  Capstone capstone_;
  Vorndis vorndis_;
};

TEST_F(CapstoneDifferential, EveryPage0OpcodeWithEveryFollowingByte) {
  Tally tally;
  int failures = 0;
  for (int op = 0; op < 256; ++op) {
    if (op == 0x10 || op == 0x11) continue;  // the prefix pages have their own test
    Sweep(capstone_, vorndis_, {static_cast<std::uint8_t>(op)}, tally, failures);
  }
  EXPECT_EQ(failures, 0);
  // Each exception of the table must be needed here: if capstone ever agreed,
  // the entry would hide nothing and should go.
  EXPECT_GT(tally.differences[0], 0) << kDifferences[0].name;
  EXPECT_GT(tally.differences[2], 0) << kDifferences[2].name;
}

void CheckPrefixPage(const Capstone& capstone, Vorndis& vorndis, std::uint8_t prefix) {
  Tally tally;
  int failures = 0;
  for (int op = 0; op < 256; ++op) Sweep(capstone, vorndis, {prefix, static_cast<std::uint8_t>(op)}, tally, failures);
  EXPECT_EQ(failures, 0);
  EXPECT_GT(tally.differences[0], 0) << kDifferences[0].name;
  EXPECT_GT(tally.differences[1], 0) << kDifferences[1].name;
}

TEST_F(CapstoneDifferential, EverySecondByteAfterPrefix10WithEveryFollowingByte) {
  CheckPrefixPage(capstone_, vorndis_, 0x10);
}

TEST_F(CapstoneDifferential, EverySecondByteAfterPrefix11WithEveryFollowingByte) {
  CheckPrefixPage(capstone_, vorndis_, 0x11);
}

}  // namespace
}  // namespace vorndis

#endif  // VORNDIS_HAVE_CAPSTONE
