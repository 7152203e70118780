/*
 * Reduces a decoded instruction to one small number, made of what it does and how it addresses its
 * operand, and pairs that numbering with learned score tables. The operation part comes from a
 * table built at compile time with an entry for each form row; conditional branches are settled at
 * run time, because their row does not tell the condition. The same grouping is derived a second
 * time from the opcode nibbles, and the build stops if the two disagree. Changing a group
 * therefore means changing both derivations, and the score tables must keep the matching sizes.
 */
#include "flow/code_model.h"

#include <array>

#include "assembler/instruction_forms.h"
#include "flow/code_model_table.h"
#include "flow/opcode_facts.h"

namespace vorndis {
namespace {

using Group = OperationGroup;

// The group of an instruction by its form row, and for the branches by
// their condition.
constexpr Group GroupOf(const assembler::InstructionForm& form, Operation operation, Condition condition) {
  using assembler::Pattern;
  // The operation alone is often too coarse, since one operation covers several opcodes; the
  // pattern of the first or second operand then tells them apart.
  switch (operation) {
    // A test with a byte memory operand first is BIT, which combines it with an accumulator and so
    // counts as logic; the other forms are TST.
    case Operation::kTest: return form.first == Pattern::memory8 ? Group::kLogic : Group::kTest;
    case Operation::kClear: return Group::kClear;
    case Operation::kJump:
      // JMP and the always-taken branches are the same operation; only JMP has the readModifyWrite
      // pattern. A branch that is never taken has no effect on flow and goes to kSystem.
      if (condition == Condition::kAlways)
        return form.first == Pattern::readModifyWrite ? Group::kJump : Group::kBranchAlways;
      return condition == Condition::kNever ? Group::kSystem : Group::kBranchIf;
    case Operation::kCall: return Group::kCall;
    case Operation::kReturn: return Group::kReturn;
    case Operation::kPushS:
    case Operation::kPushU: return Group::kPush;
    case Operation::kPullS:
    case Operation::kPullU: return Group::kPull;
    case Operation::kTrap: return Group::kTrap;
    case Operation::kWait:
    case Operation::kAndWait:
    case Operation::kReturnInterrupt: return Group::kSystem;
    case Operation::kExchange: return Group::kTransfer;
    case Operation::kAnd:
    // F as second operand marks ANDCC and ORCC, which change the flags and no accumulator.
    case Operation::kOr: return form.second == Pattern::F ? Group::kConditionCodes : Group::kLogic;
    case Operation::kXor: return Group::kLogic;
    case Operation::kSubtract:
    case Operation::kAdd:
    case Operation::kSubtractCarry:
    case Operation::kAddCarry:
      if (form.first == Pattern::memory16) return Group::kWordArithmetic;
      return form.first == Pattern::memory8 ? Group::kArithmetic : Group::kOther;  // ABX
    case Operation::kCompare: return form.first == Pattern::memory16 ? Group::kWordCompare : Group::kCompare;
    // Loads, stores, transfers and address loads are all moves. The first operand is the source:
    // memory means a load, a register a store. The last line takes what remains, the stores of the
    // 16-bit registers.
    case Operation::kMove:
      if (form.first == Pattern::address) return Group::kLoadAddress;
      if (form.first == Pattern::transferRegister) return Group::kTransfer;
      if (form.first == Pattern::memory8) return Group::kLoad;
      if (form.first == Pattern::memory16) return Group::kWordLoad;
      return form.first == Pattern::A || form.first == Pattern::B ? Group::kStore : Group::kWordStore;
    case Operation::kNone:
    case Operation::kNop:
    case Operation::kDecimalAdjust:
    case Operation::kConvert:
    case Operation::kMultiply: return Group::kOther;
    default: return Group::kModify;  // NEG ... INC
  }
}

constexpr Group GroupOf(const OpcodeFacts& facts) {
  return GroupOf(assembler::kInstructionForms[facts.form], facts.operation, facts.condition);
}

// The group of every form row; the branches' condition decides theirs.
constexpr std::array<Group, assembler::kInstructionForms.size()> kFormGroups = [] {
  std::array<Group, assembler::kInstructionForms.size()> groups{};
  for (std::size_t k = 0; k < groups.size(); ++k) {
    const assembler::InstructionForm& form = assembler::kInstructionForms[k];
    // The row lacks the condition, so kAlways stands in for it. Entries for conditional branch
    // rows are therefore not their real group, and GroupOf(info) must settle those branches before
    // it uses this table.
    groups[k] = GroupOf(form, opcode_facts::OperationOf(form.mnemonic), Condition::kAlways);
  }
  return groups;
}();

// The groups as the opcode map's nibbles give them: a second account, kept
// to check the groups of the form rows against it at compile time.
// Groups of page 0 opcodes 0x00-0x7F whose low nibble says the operation (memory and accumulator forms).
constexpr Group ModifyNibbleGroup(int low) {
  switch (low) {
    case 0x0D: return Group::kTest;
    case 0x0E: return Group::kJump;
    case 0x0F: return Group::kClear;
    default: return Group::kModify;
  }
}

// Groups of the operations 0x80-0xFF by low nibble; `bSide` for 0xC0-0xFF.
constexpr Group ColumnGroup(int low, bool bSide) {
  switch (low) {
    case 0x1: return Group::kCompare;
    case 0x3: return Group::kWordArithmetic;
    case 0x4:
    case 0x5:
    case 0x8:
    case 0xA: return Group::kLogic;
    case 0x6: return Group::kLoad;
    case 0x7: return Group::kStore;
    // Nibble 0xC is CMPX in the A half and LDD in the B half; 0xD is a call in the A half and STD
    // in the B half.
    case 0xC: return bSide ? Group::kWordLoad : Group::kWordCompare;
    case 0xD: return bSide ? Group::kWordStore : Group::kCall;
    case 0xE: return Group::kWordLoad;
    case 0xF: return Group::kWordStore;
    // Left over are nibbles 0, 2, 9 and 0xB: subtract and add, each with and without carry.
    default: return Group::kArithmetic;
  }
}

constexpr Group Page0Group(int op) {
  const int high = op >> 4, low = op & 0x0F;
  // Rows 0 and 4 to 7 and rows 8 to 15 are regular, so the low nibble is enough. Rows 1 and 3 mix
  // unrelated instructions and are listed one by one below.
  if (high == 0 || (high >= 4 && high <= 7)) return ModifyNibbleGroup(low);
  if (high >= 8) return ColumnGroup(low, high >= 0xC);
  if (high == 2) return op == 0x20 ? Group::kBranchAlways : op == 0x21 ? Group::kSystem : Group::kBranchIf;
  switch (op) {
    case 0x16: return Group::kBranchAlways;
    case 0x17: return Group::kCall;
    case 0x1A:
    case 0x1C: return Group::kConditionCodes;
    case 0x1E:
    case 0x1F: return Group::kTransfer;
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x33: return Group::kLoadAddress;
    case 0x34:
    case 0x36: return Group::kPush;
    case 0x35:
    case 0x37: return Group::kPull;
    case 0x39: return Group::kReturn;
    case 0x3F: return Group::kTrap;
    case 0x13:
    case 0x3B:
    case 0x3C: return Group::kSystem;
    // Takes NOP, DAA, SEX, ABX and MUL, but also undefined bytes; the group of an undefined byte
    // means nothing and SameGroups leaves it out.
    default: return Group::kOther;
  }
}

// Worked out at compile time: every decode of an unknown byte asks.
constexpr std::array<Group, 256> kPage0Groups = [] {
  std::array<Group, 256> groups{};
  for (int op = 0; op < 256; ++op) groups[static_cast<std::size_t>(op)] = Page0Group(op);
  return groups;
}();
static_assert(kPage0Groups[0xBD] == Group::kCall && kPage0Groups[0x86] == Group::kLoad &&
              kPage0Groups[0x7E] == Group::kJump);

// The order of the tests matters: 0x3F and the branch row must be gone before the low nibble is
// read as a column.
constexpr Group PrefixedGroup(bool page11, int op) {
  const int low = op & 0x0F;
  if (op == 0x3F) return Group::kTrap;
  if (op <= 0x2F) return op == 0x21 ? Group::kSystem : Group::kBranchIf;
  // Apart from the trap, page 11 has only compares. On page 10, 0x83 is CMPD and 0x8C is CMPY; the
  // limit 0xC0 keeps nibble 0xC a compare in the A half only.
  if (page11 || low == 3 || (low == 0xC && op < 0xC0)) return Group::kWordCompare;
  return low == 0xF ? Group::kWordStore : Group::kWordLoad;
}

constexpr bool SameGroups() {
  for (std::size_t op = 0; op < 256; ++op) {
    const OpcodeFacts& page0 = kOpcodePages.page0[op];
    const OpcodeFacts& page10 = kOpcodePages.page10[op];
    const OpcodeFacts& page11 = kOpcodePages.page11[op];
    // Only defined opcodes are compared, since the nibble rules also give a group to bytes that
    // are no instruction.
    if (page0.defined && GroupOf(page0) != kPage0Groups[op]) return false;
    if (page10.defined && GroupOf(page10) != PrefixedGroup(false, static_cast<int>(op))) return false;
    if (page11.defined && GroupOf(page11) != PrefixedGroup(true, static_cast<int>(op))) return false;
  }
  return true;
}
static_assert(SameGroups(), "the groups of the form rows are those of the opcode map");

// A branch's group is its condition's; every other instruction's, its form row's.
Group GroupOf(const InstructionInfo& info) {
  // An always-taken jump stays with the table, where its form row still tells JMP from BRA.
  const bool branch = info.operation == Operation::kJump && info.condition != Condition::kAlways;
  if (branch) return info.condition == Condition::kNever ? Group::kSystem : Group::kBranchIf;
  return kFormGroups[info.form];
}

AddressMode ModeOf(const InstructionInfo& info) {
  switch (info.operand) {
    case OperandKind::kImmediate8:
    case OperandKind::kImmediate16: return AddressMode::kImmediate;
    case OperandKind::kDirect: return AddressMode::kDirect;
    case OperandKind::kExtended: return AddressMode::kExtended;
    // Bit 4 means indirect only when bit 7 is set. Post-byte 0x94 is indirect, but in 0x1F bit 4
    // belongs to the five-bit offset, here -1.
    case OperandKind::kIndexed: return (info.postByte & 0x90) == 0x90 ? AddressMode::kIndirect : AddressMode::kIndexed;
    case OperandKind::kIndexedPcr: return AddressMode::kIndexed;
    case OperandKind::kIndexedPcrIndirect:
    case OperandKind::kExtendedIndirect: return AddressMode::kIndirect;
    case OperandKind::kRelative: return AddressMode::kRelative;
    case OperandKind::kRegisters: return AddressMode::kRegisters;
    case OperandKind::kNone: break;
  }
  return AddressMode::kInherent;
}

// A new group or address mode changes the expected sizes, so the build stops until the learned
// tables have the matching shape.
static_assert(learned::kKindScores.size() == kInstructionKinds);
static_assert(learned::kPairScores.size() == std::size_t{kOperationGroups} * kOperationGroups);

}  // namespace

int InstructionKind(const InstructionInfo& info) {
  const Group group = GroupOf(info);
  // Each group owns a run of kAddressModes consecutive numbers, so no two pairs collide as long as
  // each mode's value stays below kAddressModes. Reordering either enum would make the learned
  // scores apply to other kinds without any size check noticing.
  return static_cast<int>(group) * kAddressModes + static_cast<int>(ModeOf(info));
}

CodeModel LearnedCodeModel() { return {learned::kKindScores, learned::kPairScores}; }

}  // namespace vorndis
