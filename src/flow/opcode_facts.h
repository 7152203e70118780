// The facts of every opcode of the three pages, worked out at compile time
// from the one description of the instruction set that vorn has: the
// assembler's form rows (assembler/instruction_forms.h). A row names the
// mnemonic, the operand patterns and the opcode; the patterns say which
// columns the opcode spreads over and how many operand bytes each takes,
// the mnemonic and the registers say what the instruction does.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "assembler/instruction_forms.h"
#include "flow/instruction_info.h"

namespace vorndis {

// The form and the facts of an opcode before its post-byte is read: how many
// operand bytes follow (indexed: the post-byte alone; the post-byte adds its own).
struct OpcodeFacts {
  // An entry that no row fills keeps these defaults, so `defined` stays false and marks the opcode
  // as one the processor lacks.
  bool defined = false;
  std::uint8_t operandBytes = 0;
  OperandKind operand = OperandKind::kNone;
  FlowKind flow = FlowKind::kNext;
  Operation operation = Operation::kNone;
  CpuRegister loads = CpuRegister::kNone;
  LoadSource loadSource = LoadSource::kNone;
  CpuRegister stores = CpuRegister::kNone;
  CpuRegister compares = CpuRegister::kNone;
  bool writesMemory = false;
  // Wider than `writesMemory`: a load or a compare from memory sets this one alone, a store sets
  // both.
  bool accessesMemory = false;  // reads or writes the memory its operand names
  Trap trap = Trap::kNone;
  Condition condition = Condition::kNone;
  // Eight bits hold the row index, so the rows can be told apart only while there are at most 256
  // of them.
  std::uint8_t form = 0;  // the row of assembler::kInstructionForms
};

// One table for each prefix, indexed by the opcode byte that follows it; page0 is for opcodes
// without a prefix.
struct OpcodePages {
  std::array<OpcodeFacts, 256> page0{};
  std::array<OpcodeFacts, 256> page10{};
  std::array<OpcodeFacts, 256> page11{};
};

namespace opcode_facts {

using assembler::InstructionForm;
using assembler::Pattern;

struct OperationName {
  std::string_view mnemonic;
  Operation operation;
};

// The mnemonics are those of the assembler's rows, not all of them the processor's usual names:
// POPS stands beside kPullS, for example. A new mnemonic in the rows needs an entry here, or the
// assertion at the end stops the build.
inline constexpr std::array kOperationNames = std::to_array<OperationName>({
    {"NEG", Operation::kNeg},
    {"NOT", Operation::kNot},
    {"SR", Operation::kShiftRight},
    {"RRC", Operation::kRotateRight},
    {"ASR", Operation::kShiftArithmetic},
    {"ASL", Operation::kShiftLeft},
    {"RLC", Operation::kRotateLeft},
    {"DEC", Operation::kDecrement},
    {"INC", Operation::kIncrement},
    {"TEST", Operation::kTest},
    {"JUMP", Operation::kJump},
    {"CLR", Operation::kClear},
    {"SUB", Operation::kSubtract},
    {"COMP", Operation::kCompare},
    {"SUBC", Operation::kSubtractCarry},
    {"AND", Operation::kAnd},
    {"MOVE", Operation::kMove},
    {"XOR", Operation::kXor},
    {"ADDC", Operation::kAddCarry},
    {"OR", Operation::kOr},
    {"ADD", Operation::kAdd},
    {"CALL", Operation::kCall},
    {"EX", Operation::kExchange},
    {"NOP", Operation::kNop},
    {"WAIT", Operation::kWait},
    {"DAA", Operation::kDecimalAdjust},
    {"CONV", Operation::kConvert},
    {"ANDWAIT", Operation::kAndWait},
    {"MUL", Operation::kMultiply},
    {"RET", Operation::kReturn},
    {"RETI", Operation::kReturnInterrupt},
    {"TRAP", Operation::kTrap},
    {"PUSHS", Operation::kPushS},
    {"POPS", Operation::kPullS},
    {"PUSHU", Operation::kPushU},
    {"POPU", Operation::kPullU},
});

// The match is exact, case included. kNone means that the name is not in the table.
constexpr Operation OperationOf(std::string_view mnemonic) {
  for (const OperationName& entry : kOperationNames) {
    if (entry.mnemonic == mnemonic) return entry.operation;
  }
  return Operation::kNone;
}

// kNone doubles as "not a register", and IsRegister rests on that. A register pattern left out
// here would make OperandPattern take it for the operand and pick the wrong columns.
constexpr CpuRegister RegisterOf(Pattern pattern) {
  switch (pattern) {
    case Pattern::A: return CpuRegister::kA;
    case Pattern::B: return CpuRegister::kB;
    case Pattern::AB: return CpuRegister::kD;
    case Pattern::F: return CpuRegister::kCc;
    case Pattern::IX: return CpuRegister::kX;
    case Pattern::IY: return CpuRegister::kY;
    case Pattern::US: return CpuRegister::kU;
    case Pattern::SS: return CpuRegister::kS;
    default: return CpuRegister::kNone;
  }
}

constexpr bool IsRegister(Pattern pattern) { return RegisterOf(pattern) != CpuRegister::kNone; }

// The pattern that decides the operand bytes: the first, unless it is a
// register (MOVE A,store) or nothing more.
constexpr Pattern OperandPattern(const InstructionForm& form) {
  // A row of two registers, such as ADD with IX second, also yields its second pattern. ColumnsOf
  // has no case for a register, so the row ends up with no operand bytes.
  return IsRegister(form.first) || form.first == Pattern::bAndAb ? form.second : form.first;
}

// One column of an opcode: its distance from the row's opcode, its operand.
struct Column {
  std::uint8_t step;
  OperandKind operand;
  std::uint8_t bytes;
};

// Only the first `count` entries mean something. The rest are zero, and a loop over all four would
// write them over the row's own opcode.
struct Columns {
  std::array<Column, 4> columns{};
  std::size_t count = 0;
};

constexpr Columns ColumnsOf(Pattern pattern) {
  using enum OperandKind;
  switch (pattern) {
    case Pattern::memory8:
      // The row's opcode is the immediate one and the other modes follow 0x10 apart: LDA is 0x86
      // immediate, 0x96 direct, 0xA6 indexed and 0xB6 extended.
      return {{{{0x00, kImmediate8, 1}, {0x10, kDirect, 1}, {0x20, kIndexed, 1}, {0x30, kExtended, 2}}}, 4};
    case Pattern::memory16:
      return {{{{0x00, kImmediate16, 2}, {0x10, kDirect, 1}, {0x20, kIndexed, 1}, {0x30, kExtended, 2}}}, 4};
    // A store has no immediate mode, so its row starts at the direct opcode and each step is 0x10
    // lower than above: STA is 0x97, 0xA7, 0xB7.
    case Pattern::store: return {{{{0x00, kDirect, 1}, {0x10, kIndexed, 1}, {0x20, kExtended, 2}}}, 3};
    // These opcodes leave a gap after the direct column: NEG is 0x00 direct, 0x60 indexed and 0x70
    // extended.
    case Pattern::readModifyWrite: return {{{{0x00, kDirect, 1}, {0x60, kIndexed, 1}, {0x70, kExtended, 2}}}, 3};
    case Pattern::address: return {{{{0x00, kIndexed, 1}}}, 1};
    case Pattern::immediate8: return {{{{0x00, kImmediate8, 1}}}, 1};
    case Pattern::registerList:
    case Pattern::transferRegister: return {{{{0x00, kRegisters, 1}}}, 1};
    case Pattern::branch8: return {{{{0x00, kRelative, 1}}}, 1};
    case Pattern::branch16: return {{{{0x00, kRelative, 2}}}, 1};
    // Still one column, though without operand bytes: with a count of zero AddRow would write
    // nothing and the opcode would stay undefined.
    default: return {{{{0x00, kNone, 0}}}, 1};
  }
}

constexpr Trap TrapOf(Pattern pattern) {
  switch (pattern) {
    case Pattern::trap1: return Trap::kSwi;
    case Pattern::trap2: return Trap::kSwi2;
    case Pattern::trap3: return Trap::kSwi3;
    default: return Trap::kNone;
  }
}

// The condition code 1 is "never": BRN and LBRN go on to the next instruction.
constexpr std::uint8_t kNeverCondition = 1;

// The condition counts only for a row that spreads over conditions. From 0x20 on, condition 0 is
// BRA and jumps, 1 is BRN and goes on, 2 is BHI and branches.
constexpr FlowKind FlowOf(Operation operation, std::uint8_t condition, bool conditional) {
  switch (operation) {
    case Operation::kJump:
      if (!conditional || condition == 0) return FlowKind::kJump;
      return condition == kNeverCondition ? FlowKind::kNext : FlowKind::kBranch;
    case Operation::kCall: return FlowKind::kCall;
    case Operation::kReturn:
    case Operation::kReturnInterrupt: return FlowKind::kReturn;
    case Operation::kTrap: return FlowKind::kSoftwareTrap;
    default: return FlowKind::kNext;
  }
}

// What a row says of every opcode it covers, whatever the column.
constexpr OpcodeFacts RowFacts(const InstructionForm& form) {
  OpcodeFacts facts;
  facts.defined = true;
  facts.operation = OperationOf(form.mnemonic);
  facts.trap = TrapOf(form.first);
  // The order of the patterns gives the direction of a MOVE: memory first and register second
  // loads, register first and `store` second stores.
  const bool loadsValue = form.first == Pattern::memory8 || form.first == Pattern::memory16;
  if (facts.operation == Operation::kMove && loadsValue) {
    facts.loads = RegisterOf(form.second);
    facts.loadSource = LoadSource::kOperand;
  } else if (facts.operation == Operation::kMove && form.first == Pattern::address) {
    facts.loads = RegisterOf(form.second);
    facts.loadSource = LoadSource::kEffectiveAddress;
  } else if (facts.operation == Operation::kAdd && IsRegister(form.first) && form.second == Pattern::IX) {
    facts.loads = CpuRegister::kX;
    facts.loadSource = LoadSource::kRegisterSum;
  }
  if (facts.operation == Operation::kMove && form.second == Pattern::store) facts.stores = RegisterOf(form.first);
  // In a compare the register is the second pattern, the value it is compared with the first.
  if (facts.operation == Operation::kCompare) facts.compares = RegisterOf(form.second);
  // A jump or call takes only an address from its operand, so it writes nothing there even where
  // its row shares a pattern with stores or read-modify-write instructions. TEST shares the latter
  // too, but only reads.
  const bool goes = facts.operation == Operation::kJump || facts.operation == Operation::kCall;
  facts.writesMemory = (form.second == Pattern::store && !goes) ||
                       (form.first == Pattern::readModifyWrite && !goes && facts.operation != Operation::kTest);
  return facts;
}

// The high byte of the code picks the page, the low byte the entry: 0x1083 goes to page10[0x83]. A
// later row replaces an earlier one at the same code without notice, so the rows must not overlap.
constexpr void Put(OpcodePages& pages, std::uint16_t code, const OpcodeFacts& facts) {
  const auto high = static_cast<std::uint8_t>(code >> 8);
  auto& page = high == 0 ? pages.page0 : high == 0x10 ? pages.page10 : pages.page11;
  page[code & 0xFFU] = facts;
}

constexpr void AddRow(OpcodePages& pages, const InstructionForm& form, std::uint8_t rowIndex) {
  if (form.fixedByte != assembler::kNoFixedByte) return;  // a name for one operand of another row
  OpcodeFacts row = RowFacts(form);
  row.form = rowIndex;
  const bool conditional = form.condition != assembler::ConditionUse::none;
  // Where a condition is required, the row leaves its own opcode alone and starts one above it:
  // from 0x1020 the first entry is 0x1021, LBRN.
  const int firstCondition = form.condition == assembler::ConditionUse::required ? 1 : 0;
  // A row without conditions makes a single pass with condition 0.
  const int lastCondition = conditional ? 15 : 0;
  const Columns columns = ColumnsOf(OperandPattern(form));
  for (int condition = firstCondition; condition <= lastCondition; ++condition) {
    for (std::size_t k = 0; k < columns.count; ++k) {
      const Column& column = columns.columns[k];
      OpcodeFacts facts = row;
      facts.operand = column.operand;
      facts.operandBytes = column.bytes;
      facts.flow = FlowOf(row.operation, static_cast<std::uint8_t>(condition), conditional);
      // Condition has kNone at 0, so the codes move up by one: 0x20 + 7 is 0x27, BEQ, and 7 + 1 is
      // kEqual. An unconditional jump gets kAlways.
      if (row.operation == Operation::kJump) facts.condition = static_cast<Condition>(condition + 1);
      const bool memory = column.operand == OperandKind::kDirect || column.operand == OperandKind::kIndexed ||
                          column.operand == OperandKind::kExtended;
      const bool goes = row.operation == Operation::kJump || row.operation == Operation::kCall;
      // LEA has an indexed operand but only computes its address, so it does not count as an
      // access.
      facts.accessesMemory = memory && !goes && row.loadSource != LoadSource::kEffectiveAddress;
      Put(pages, static_cast<std::uint16_t>(form.opcode + column.step + condition), facts);
    }
  }
}

constexpr OpcodePages DeriveOpcodePages() {
  OpcodePages pages;
  for (std::size_t k = 0; k < assembler::kInstructionForms.size(); ++k)
    AddRow(pages, assembler::kInstructionForms[k], static_cast<std::uint8_t>(k));
  return pages;
}

// A row with a fixed byte may go without an operation because AddRow skips it. In any other row
// kNone would describe a defined opcode as undefined.
static_assert(std::all_of(assembler::kInstructionForms.begin(), assembler::kInstructionForms.end(),
                          [](const InstructionForm& form) {
                            return OperationOf(form.mnemonic) != Operation::kNone ||
                                   form.fixedByte != assembler::kNoFixedByte;
                          }),
              "every mnemonic of the rows has its operation");

}  // namespace opcode_facts

// Being constexpr, the tables are constants worked out by the compiler: they need no set-up at run
// time and can be used in other constant expressions.
inline constexpr OpcodePages kOpcodePages = opcode_facts::DeriveOpcodePages();

}  // namespace vorndis
