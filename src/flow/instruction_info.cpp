/*
 * Turns the bytes at one offset of a 6809 image into an InstructionInfo, and checks the opcode
 * facts it relies on at compile time. The decode picks a row of facts by prefix and opcode, copies
 * them, then reads the operand through a ByteReader, whose position gives both the length and the
 * base of PC-relative addresses. What only a post-byte can tell, such as a pull of PC acting as a
 * return, is settled after that. The checks rebuild the opcode map from nibble rules and compare
 * it, and the decoder's class tables, with the derived facts, so a disagreement stops the build.
 * None of the check code runs when an image is decoded.
 */
#include "flow/instruction_info.h"

#include <array>

#include "decoder/opcode_tables.h"
#include "flow/opcode_facts.h"

namespace vorndis {
namespace {

// The forms of the opcodes as the nibbles of the opcode map give them: a
// second account of the instruction set, kept only to check the facts
// derived from the form rows against it at compile time.
struct OpcodeForm {
  // False by default, so every `return {}` in the page functions below means an undefined opcode.
  bool defined = false;
  // Bytes behind the opcode that the opcode alone fixes. An indexed operand counts its post-byte
  // only; the further bytes depend on that post-byte.
  std::uint8_t operandBytes = 0;
  OperandKind operand = OperandKind::kNone;
  FlowKind flow = FlowKind::kNext;
};

// Low nibbles defined among the memory and accumulator operations 0x00-0x7F.
constexpr bool MemoryNibble(int low) { return low != 1 && low != 2 && low != 5 && low != 11; }
// Low nibble 14 is JMP in the memory rows and has no accumulator counterpart, so 0x4E and 0x5E
// stay undefined.
constexpr bool AccumulatorNibble(int low) { return MemoryNibble(low) && low != 14; }

constexpr OpcodeForm Form(OperandKind operand, std::uint8_t bytes, FlowKind flow = FlowKind::kNext) {
  return {true, bytes, operand, flow};
}

// Addressing by column (high nibble AND 3) of the operations 0x80-0xFF.
constexpr OpcodeForm ColumnForm(int column, bool wide, FlowKind flow = FlowKind::kNext) {
  // 0x86 has high nibble 8, column 0, immediate; 0xB6 has high nibble 11, column 3, extended.
  // `wide` matters in column 0 alone, since the other columns hold an address whose size does not
  // depend on the register.
  switch (column) {
    case 0: return wide ? Form(OperandKind::kImmediate16, 2, flow) : Form(OperandKind::kImmediate8, 1, flow);
    case 1: return Form(OperandKind::kDirect, 1, flow);
    case 2: return Form(OperandKind::kIndexed, 1, flow);
    default: return Form(OperandKind::kExtended, 2, flow);
  }
}

// Expects a high nibble of 0, 6 or 7 and a low nibble that MemoryNibble accepts. 0x7E gives high 7
// and low 14: an extended jump with two operand bytes.
constexpr OpcodeForm MemoryForm(int high, int low) {
  const FlowKind flow = low == 14 ? FlowKind::kJump : FlowKind::kNext;
  if (high == 0) return Form(OperandKind::kDirect, 1, flow);
  if (high == 6) return Form(OperandKind::kIndexed, 1, flow);
  return Form(OperandKind::kExtended, 2, flow);
}

constexpr OpcodeForm Page0Form(int op) {
  const int high = op >> 4, low = op & 0x0F;
  if (high == 0 || high == 6 || high == 7) return MemoryNibble(low) ? MemoryForm(high, low) : OpcodeForm{};
  if (high == 4 || high == 5) return AccumulatorNibble(low) ? Form(OperandKind::kNone, 0) : OpcodeForm{};
  // The whole row is short branches. 0x20 is always taken, so nothing runs on behind it; 0x21 is
  // never taken, so it counts as a plain instruction although it has a relative operand.
  if (high == 2)
    return Form(OperandKind::kRelative, 1,
                op == 0x20   ? FlowKind::kJump
                : op == 0x21 ? FlowKind::kNext
                             : FlowKind::kBranch);
  if (high == 1) {
    switch (op) {
      case 0x12:
      case 0x13:
      case 0x19:
      case 0x1D: return Form(OperandKind::kNone, 0);
      case 0x16: return Form(OperandKind::kRelative, 2, FlowKind::kJump);
      case 0x17: return Form(OperandKind::kRelative, 2, FlowKind::kCall);
      case 0x1A:
      case 0x1C: return Form(OperandKind::kImmediate8, 1);
      case 0x1E:
      case 0x1F: return Form(OperandKind::kRegisters, 1);
      default: return {};  // 0x10 and 0x11 are prefixes, handled before this table
    }
  }
  if (high == 3) {
    // The LEA instructions, then the pushes and pulls, whose post-byte is a register list.
    if (op <= 0x33) return Form(OperandKind::kIndexed, 1);
    if (op <= 0x37) return Form(OperandKind::kRegisters, 1);
    switch (op) {
      case 0x39:
      case 0x3B: return Form(OperandKind::kNone, 0, FlowKind::kReturn);
      case 0x3A:
      case 0x3D: return Form(OperandKind::kNone, 0);
      case 0x3C: return Form(OperandKind::kImmediate8, 1);
      case 0x3F: return Form(OperandKind::kNone, 0, FlowKind::kSoftwareTrap);
      default: return {};
    }
  }
  // Here `high` is 8 to 15: 8-11 are the A side and 12-15 the B side, each with the same four
  // addressing columns.
  const int column = high & 3;
  const bool bSide = high >= 0xC;
  // Must come before the column rules, which would read 0x8D as a JSR with an immediate operand;
  // that slot is BSR.
  if (op == 0x8D) return Form(OperandKind::kRelative, 1, FlowKind::kCall);
  // Also needed before the column rules: the B side with low nibble 13 is STD, and they would make
  // 0xCD a store to a 16-bit immediate.
  if (op == 0xCD) return {};
  if (column == 0 && (low == 7 || low == 15)) return {};                       // stores with an immediate operand
  if (!bSide && low == 13) return ColumnForm(column, false, FlowKind::kCall);  // JSR
  // The operations on 16-bit registers, whose immediate takes two bytes: 0x8E has low nibble 14
  // and so two operand bytes, 0x86 only one.
  const bool wide = low == 3 || low == 12 || low == 14 || (bSide && low == 13);
  return ColumnForm(column, wide);
}

constexpr OpcodeForm Page10Form(int op) {
  const int low = op & 0x0F, column = (op >> 4) & 3;
  // The long conditional branches. The row begins at 0x21 because the unconditional long branch is
  // 0x16 on the first page, so 0x20 is undefined behind the prefix.
  if (op >= 0x21 && op <= 0x2F)
    return Form(OperandKind::kRelative, 2, op == 0x21 ? FlowKind::kNext : FlowKind::kBranch);
  if (op == 0x3F) return Form(OperandKind::kNone, 0, FlowKind::kSoftwareTrap);
  if (op < 0x80) return {};
  const bool bSide = op >= 0xC0;
  if (!bSide && (low == 3 || low == 12 || low == 14)) return ColumnForm(column, true);  // CMPD, CMPY, LDY
  if (!bSide && low == 15 && column != 0) return ColumnForm(column, true);              // STY
  if (bSide && low == 14) return ColumnForm(column, true);                              // LDS
  if (bSide && low == 15 && column != 0) return ColumnForm(column, true);               // STS
  return {};
}

constexpr OpcodeForm Page11Form(int op) {
  const int low = op & 0x0F, column = (op >> 4) & 3;
  if (op == 0x3F) return Form(OperandKind::kNone, 0, FlowKind::kSoftwareTrap);
  if (op >= 0x80 && op < 0xC0 && (low == 3 || low == 12)) return ColumnForm(column, true);  // CMPU, CMPS
  return {};
}

template <typename Builder>
constexpr std::array<OpcodeForm, 256> FormTable(Builder builder) {
  // Written as a loop over all 256 values so that the undefined opcodes are compared as well as
  // the defined ones.
  std::array<OpcodeForm, 256> table{};
  for (int op = 0; op < 256; ++op) table[static_cast<std::size_t>(op)] = builder(op);
  return table;
}

constexpr auto kPage0Forms = FormTable(Page0Form);
constexpr auto kPage10Forms = FormTable(Page10Form);
constexpr auto kPage11Forms = FormTable(Page11Form);

// The derived facts agree with the nibble account on every opcode of every page.
constexpr bool SameForms(const std::array<OpcodeForm, 256>& forms, const std::array<OpcodeFacts, 256>& facts) {
  for (std::size_t op = 0; op < 256; ++op) {
    const OpcodeForm& form = forms[op];
    const OpcodeFacts& derived = facts[op];
    if (form.defined != derived.defined) return false;
    // Where both accounts call an opcode undefined the other fields do not matter: the decode
    // reads no fact but `defined` from such a row.
    if (!form.defined) continue;
    if (form.operandBytes != derived.operandBytes || form.operand != derived.operand || form.flow != derived.flow)
      return false;
  }
  return true;
}
static_assert(SameForms(kPage0Forms, kOpcodePages.page0) && SameForms(kPage10Forms, kOpcodePages.page10) &&
              SameForms(kPage11Forms, kOpcodePages.page11));

// ... and with the classic decoder's class tables on which opcodes are defined.
constexpr bool DecoderDefines0(std::size_t op) {
  const int low = static_cast<int>(op & 0x0F);
  // Some classes cover whole rows with holes in them, so for these the low nibble decides; the
  // others are defined or undefined as a class.
  switch (page0ClassOf[op]) {
    case Page0Class::directMemory:
    case Page0Class::indexedExtendedMemory: return NibbleIn(memoryNibbles, low);
    case Page0Class::accumulatorOperation: return NibbleIn(accumulatorNibbles, low);
    case Page0Class::page10Prefix:
    case Page0Class::page11Prefix:
    case Page0Class::immediateStoreUndefined:
    case Page0Class::undefinedCD:
    case Page0Class::undefined: return false;
    default: return true;
  }
}
constexpr bool DecoderDefines10(std::size_t op) {
  switch (page10ClassOf[op]) {
    // The class covers the full row, 0x20 included, though no instruction has that code behind the
    // prefix.
    case Page10Class::longConditionalBranch: return op != 0x20;
    case Page10Class::immediateStoreYUndefined:
    case Page10Class::immediateStoreSUndefined:
    case Page10Class::undefined: return false;
    default: return true;
  }
}
constexpr bool SameDefinedAsDecoder() {
  for (std::size_t op = 0; op < 256; ++op) {
    if (kOpcodePages.page0[op].defined != DecoderDefines0(op)) return false;
    if (kOpcodePages.page10[op].defined != DecoderDefines10(op)) return false;
    if (kOpcodePages.page11[op].defined != (page11ClassOf[op] != Page11Class::undefined)) return false;
  }
  return true;
}
static_assert(SameDefinedAsDecoder());

constexpr const OpcodeFacts& Page0(std::uint8_t op) { return kOpcodePages.page0[op]; }
constexpr const OpcodeFacts& Page10(std::uint8_t op) { return kOpcodePages.page10[op]; }
// The nibble account says nothing about registers, memory access, traps or conditions, so these
// asserts pin such facts on sample opcodes. A change to the rows that derive them should keep
// these true.
static_assert(Page0(0x8E).loads == CpuRegister::kX && Page10(0x8E).loads == CpuRegister::kY &&
              Page0(0xCE).loads == CpuRegister::kU && Page10(0xCE).loads == CpuRegister::kS &&
              Page0(0xEC).loads == CpuRegister::kD && Page0(0x8E).loadSource == LoadSource::kOperand);
static_assert(Page0(0x30).loads == CpuRegister::kX && Page0(0x32).loads == CpuRegister::kS &&
              Page0(0x33).loadSource == LoadSource::kEffectiveAddress && !Page0(0x31).accessesMemory &&
              Page0(0x3A).loadSource == LoadSource::kRegisterSum);
static_assert(Page0(0xBF).stores == CpuRegister::kX && Page0(0xFD).stores == CpuRegister::kD &&
              Page10(0xEF).stores == CpuRegister::kS && Page0(0xA7).writesMemory && Page0(0x6C).writesMemory &&
              !Page0(0x6D).writesMemory && !Page0(0xAD).writesMemory && !Page0(0x6E).accessesMemory);
static_assert(Page0(0x8C).compares == CpuRegister::kX && Page10(0x8C).compares == CpuRegister::kY &&
              Page0(0xC1).compares == CpuRegister::kB && Page0(0x3F).trap == Trap::kSwi &&
              kOpcodePages.page11[0x3F].trap == Trap::kSwi3);

static_assert(Page0(0x20).condition == Condition::kAlways && Page0(0x21).condition == Condition::kNever &&
              Page0(0x22).condition == Condition::kHigher && Page10(0x2F).condition == Condition::kLessOrEqual &&
              Page0(0x7E).condition == Condition::kAlways && Page0(0xBD).condition == Condition::kNone);

// These test the nibble account itself at its exceptions: immediate stores, the JMP slot without
// an accumulator form, and 0x20 behind the prefix.
static_assert(kPage0Forms[0x86].operand == OperandKind::kImmediate8 && kPage0Forms[0x8E].operandBytes == 2);
static_assert(!kPage0Forms[0x87].defined && !kPage0Forms[0x4E].defined && kPage0Forms[0x0E].defined);
static_assert(kPage0Forms[0xCC].operandBytes == 2 && kPage0Forms[0xDD].operand == OperandKind::kDirect);
static_assert(kPage10Forms[0xCE].operandBytes == 2 && !kPage10Forms[0xCF].defined && !kPage10Forms[0x20].defined);

// The program-counter relative post-bytes: 8C, 8D and, indirect, 9C, 9D.
constexpr bool IsPcRelative(std::uint8_t postByte) { return (postByte & 0x8E) == 0x8C; }

// Further bytes after an indexed post-byte; -1 where the post-byte is undefined.
constexpr int IndexedExtraBytes(std::uint8_t postByte) {
  // Bit 7 clear means that a 5-bit offset stands in the post-byte itself.
  if ((postByte & 0x80) == 0) return 0;
  // Only this exact value is extended indirect. 0xBF, 0xDF and 0xFF, which differ in the register
  // bits alone, reach the switch as 0x1F and are undefined.
  if (postByte == 0x9F) return 2;
  if (IsPcRelative(postByte)) return (postByte & 1) ? 2 : 1;
  // Drops the register bits 5 and 6, leaving the indirect bit and the mode. 0x87 gives 0x07 and
  // 0x90 gives 0x10, both undefined.
  switch (postByte & 0x1F) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x0B:
    case 0x11:
    case 0x13:
    case 0x14:
    case 0x15:
    case 0x16:
    case 0x1B: return 0;
    case 0x08:
    case 0x18: return 1;
    case 0x09:
    case 0x19: return 2;
    default: return -1;
  }
}

// Codes of the registers in a transfer or exchange: 0-5 are the 16-bit ones, 8-11 the 8-bit ones.
constexpr bool TransferCodeDefined(int code) { return code <= 5 || (code >= 8 && code <= 11); }

// Reads forward through the image without ever touching a byte outside it. One read past the end
// clears `inside_` for good, so the decode can run through unchecked and ask once at the end.
class ByteReader {
 public:
  ByteReader(std::span<const std::uint8_t> image, std::size_t offset) : image_(image), next_(offset) {}
  std::uint8_t Byte() {
    if (next_ >= image_.size()) {
      inside_ = false;
      // Advances even outside, so that the length still counts the bytes the instruction would
      // need.
      ++next_;
      return 0;
    }
    return image_[next_++];
  }
  std::uint16_t Word() {
    // The high byte comes first in memory. Reading it in a statement of its own fixes the order;
    // two Byte() calls in one expression could run in either order.
    const std::uint16_t high = Byte();
    return static_cast<std::uint16_t>((high << 8) | Byte());
  }
  bool Inside() const { return inside_; }
  std::size_t Next() const { return next_; }

 private:
  std::span<const std::uint8_t> image_;
  std::size_t next_;
  bool inside_ = true;
};

constexpr std::array<CpuRegister, 4> kIndexRegisters{CpuRegister::kX, CpuRegister::kY, CpuRegister::kU,
                                                     CpuRegister::kS};

// Refines an operand already set to kIndexed: the PC-relative and extended indirect modes replace
// that kind, and the rest keep it and may get an `indexForm`.
void DecodeIndexed(ByteReader& reader, std::uint16_t base, InstructionInfo& info) {
  const std::uint8_t postByte = reader.Byte();
  info.postByte = postByte;
  // Bits 5 and 6 name the register: 0xC4 gives 2, which is U. The bits are copied for PC-relative
  // modes too, where they mean nothing, so a reader must look at `operand` first.
  info.indexRegister = kIndexRegisters[(postByte >> 5) & 3];
  const int extra = IndexedExtraBytes(postByte);
  if (extra < 0) {
    info.defined = false;
    return;
  }
  if (postByte == 0x9F) {
    info.operand = OperandKind::kExtendedIndirect;
    info.value = reader.Word();
    return;
  }
  if (IsPcRelative(postByte)) {
    const std::uint16_t distance =
        extra == 2 ? reader.Word() : static_cast<std::uint16_t>(static_cast<std::int8_t>(reader.Byte()));
    // The distance counts from behind the instruction, so this must follow the read of the
    // distance. For 30 8C 05 at 0x1000 the end is 0x1003 and `value` becomes 0x1008.
    const std::uint16_t end = static_cast<std::uint16_t>(base + reader.Next());
    info.operand = (postByte & 0x10) ? OperandKind::kIndexedPcrIndirect : OperandKind::kIndexedPcr;
    info.value = static_cast<std::uint16_t>(end + distance);
    return;
  }
  const int form = postByte & 0x1F;
  if ((postByte & 0x80) == 0) {
    info.indexForm = IndexForm::kConstantOffset;
    // Bit 4 is the sign: 0x1F gives 31 - 32 = -1, 0x10 gives -16 and 0x0F gives 15.
    info.offset = static_cast<std::int16_t>((postByte & 0x10) ? (postByte & 0x1F) - 32 : (postByte & 0x0F));
  } else if (form == 0x05 || form == 0x06 || form == 0x0B) {
    info.indexForm = IndexForm::kAccumulatorOffset;
  } else if (form == 0x15 || form == 0x16 || form == 0x1B) {
    info.indexForm = IndexForm::kAccumulatorOffsetIndirect;
  } else if (form == 0x04) {
    info.indexForm = IndexForm::kNoOffset;
  } else if (form == 0x08) {
    info.indexForm = IndexForm::kConstantOffset;
    // For 0xFE the exclusive or gives 0x7E, and 126 - 128 is -2.
    info.offset = static_cast<std::int16_t>((reader.Byte() ^ 0x80) - 0x80);  // sign-extended
  } else if (form == 0x09) {
    info.indexForm = IndexForm::kConstantOffset;
    info.offset = static_cast<std::int16_t>(reader.Word());
  } else {
    // The remaining modes (auto-increment and decrement, indirect ones) keep the default
    // `indexForm`. Their offset bytes are still read, or the length would come out short and the
    // next instruction would start inside this one.
    for (int k = 0; k < extra; ++k) reader.Byte();
  }
}

// SetFacts must have run before: the register case looks at `info.operation`.
void DecodeOperand(ByteReader& reader, std::uint16_t base, const OpcodeFacts& form, InstructionInfo& info) {
  info.operand = form.operand;
  switch (form.operand) {
    case OperandKind::kNone: break;
    case OperandKind::kImmediate8:
    case OperandKind::kDirect: info.value = reader.Byte(); break;
    case OperandKind::kImmediate16:
    case OperandKind::kExtended: info.value = reader.Word(); break;
    case OperandKind::kRegisters: {
      info.postByte = reader.Byte();
      // Only here do the two nibbles name registers. The post-byte of a push or pull is a bit
      // mask, in which each value is valid.
      const bool transfer = info.operation == Operation::kExchange || info.operation == Operation::kMove;
      if (transfer && !(TransferCodeDefined(info.postByte >> 4) && TransferCodeDefined(info.postByte & 0x0F)))
        info.defined = false;
      break;
    }
    case OperandKind::kRelative: {
      const std::uint16_t distance =
          form.operandBytes == 2 ? reader.Word() : static_cast<std::uint16_t>(static_cast<std::int8_t>(reader.Byte()));
      // 20 FE at 0x1000 ends at 0x1002, and adding 0xFFFE wraps to 0x1000, a branch to itself.
      // `hasTarget` is set for the never-taken branch as well, so whoever follows targets must
      // check `flow` too, as CallsCode does.
      info.value = static_cast<std::uint16_t>(base + reader.Next() + distance);
      info.hasTarget = true;
      break;
    }
    default: DecodeIndexed(reader, base, info); break;
  }
}

constexpr std::uint8_t kPage10Prefix = 0x10;
constexpr std::uint8_t kPage11Prefix = 0x11;
constexpr std::uint8_t kStackPcBit = 0x80;  // PC in the post-byte of a push or pull

// Copies what the opcode alone decides. `flow` is provisional until the post-byte of a pull is
// known.
void SetFacts(const OpcodeFacts& form, InstructionInfo& info) {
  info.flow = form.flow;
  info.operation = form.operation;
  info.loads = form.loads;
  info.loadSource = form.loadSource;
  info.stores = form.stores;
  info.compares = form.compares;
  info.writesMemory = form.writesMemory;
  info.trap = form.trap;
  info.condition = form.condition;
  info.form = form.form;
}

// JMP and JSR know their target for direct, extended and PC-relative operands.
void SetJumpTarget(InstructionInfo& info) {
  // Relative branches have their target from DecodeOperand. Other indexed operands depend on a
  // register, and for indirect ones `value` is where the pointer lies, not where the jump goes, so
  // these get no target.
  if (info.flow != FlowKind::kJump && info.flow != FlowKind::kCall) return;
  if (info.operand == OperandKind::kDirect || info.operand == OperandKind::kExtended ||
      info.operand == OperandKind::kIndexedPcr) {
    info.hasTarget = true;
  }
}

}  // namespace

// `offset` may be any byte of the image, whether or not an instruction really starts there.
// Callers must test `defined` before they use the other facts.
InstructionInfo DecodeInstructionInfo(std::span<const std::uint8_t> image, std::uint16_t base, std::size_t offset) {
  ByteReader reader(image, offset);
  InstructionInfo info;
  std::uint8_t opcode = reader.Byte();
  const OpcodeFacts* form = &kOpcodePages.page0[opcode];
  // One prefix is taken at most: in 10 10 the second byte is looked up on the prefixed page, where
  // it is undefined.
  if (opcode == kPage10Prefix || opcode == kPage11Prefix) {
    info.page = opcode;
    opcode = reader.Byte();
    form = info.page == kPage10Prefix ? &kOpcodePages.page10[opcode] : &kOpcodePages.page11[opcode];
  }
  info.opcode = opcode;
  info.defined = form->defined;
  // An undefined opcode reads no operand, so its length is 1, or 2 with a prefix, and the other
  // facts keep their defaults.
  if (form->defined) {
    SetFacts(*form, info);
    DecodeOperand(reader, base, *form, info);
    const bool pull = info.operation == Operation::kPullS || info.operation == Operation::kPullU;
    const bool push = info.operation == Operation::kPushS || info.operation == Operation::kPushU;
    // A pull that includes PC, such as 35 80, loads the return address and ends the path. Only the
    // post-byte shows this, so it has to come after DecodeOperand.
    if (pull && (info.postByte & kStackPcBit)) info.flow = FlowKind::kReturn;
    info.pushesPc = push && (info.postByte & kStackPcBit);
    // Names the register that memory is reached through. LEA and JMP only compute an address from
    // it, so they leave `through` unset.
    if (info.operand == OperandKind::kIndexed && form->accessesMemory) info.through = info.indexRegister;
    SetJumpTarget(info);
  }
  info.length = static_cast<std::uint8_t>(reader.Next() - offset);
  // An instruction cut off by the end of the image counts as undefined but keeps its full length:
  // a lone 0x8E as last byte has length 3. This stands last because the operand read may be what
  // runs out.
  if (!reader.Inside()) info.defined = false;
  return info;
}

// Makes one entry per byte, since a decode may start at any offset; the length kNotDecoded marks
// those still to be worked out.
InstructionCache::InstructionCache(std::span<const std::uint8_t> image, std::uint16_t base)
    : image_(image), base_(base), infos_(image.size(), InstructionInfo{.length = kNotDecoded}) {}

}  // namespace vorndis
