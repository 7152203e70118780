// A model of real 6809 code: how much more often each kind of instruction,
// and each kind after another, occurs in programs than in data decoded as
// if it were code. The kinds are operation groups (loads, stores, calls,
// branches ...) by addressing mode, never exact bytes, so that the model
// holds for programs it was not learned from. The learned figures stand in
// code_model_table.h, written by bench/flow/learn_code_model.py.
#pragma once

#include <cstdint>
#include <span>

#include "flow/instruction_info.h"

namespace vorndis {

// What an instruction does, whatever its operand.
enum class OperationGroup : std::uint8_t {
  kModify,  // NEG COM LSR ROR ASR ASL ROL DEC INC
  kTest,    // TST
  kClear,   // CLR
  kJump,    // JMP
  kBranchAlways,
  kBranchIf,  // conditional branches, short and long
  kCall,      // BSR LBSR JSR
  kReturn,    // RTS
  kPush,
  kPull,
  kLoadAddress,     // LEAX LEAY LEAU LEAS
  kTransfer,        // TFR EXG
  kConditionCodes,  // ORCC ANDCC
  kArithmetic,      // SUB SBC ADC ADD, 8 bits
  kCompare,         // CMPA CMPB
  kLogic,           // AND BIT EOR OR
  kLoad,            // LDA LDB
  kStore,           // STA STB
  kWordArithmetic,  // ADDD SUBD
  kWordCompare,     // CMPD CMPX CMPY CMPU CMPS
  kWordLoad,        // LDD LDX LDY LDU LDS
  kWordStore,       // STD STX STY STU STS
  kOther,           // NOP DAA SEX ABX MUL
  kTrap,            // SWI SWI2 SWI3
  kSystem,          // SYNC CWAI RTI BRN LBRN: seldom in programs
};
inline constexpr int kOperationGroups = 25;

enum class AddressMode : std::uint8_t {
  kInherent,
  kImmediate,
  kDirect,
  kIndexed,
  kIndirect,  // [n,R] and [addr]
  kExtended,
  kRelative,
  kRegisters,
};
inline constexpr int kAddressModes = 8;
inline constexpr int kInstructionKinds = kOperationGroups * kAddressModes;

// The kind of a defined instruction: its group times the modes plus its mode.
int InstructionKind(const InstructionInfo& info);
inline int GroupOfKind(int kind) { return kind / kAddressModes; }

// Log-ratios in sixteenths of a bit: above zero where code has the kind more
// often than data decoded as code does.
struct CodeModel {
  std::span<const std::int16_t> kinds;  // kInstructionKinds, one per kind
  std::span<const std::int16_t> pairs;  // kOperationGroups squared: group of the one before, then group of the next
};
inline constexpr int kModelScale = 16;  // units per bit

// The model learned from real programs (code_model_table.h).
CodeModel LearnedCodeModel();

// The score of an instruction of kind `kind` alone.
inline int KindScore(const CodeModel& model, int kind) { return model.kinds[static_cast<std::size_t>(kind)]; }
// What it adds to that when the instruction of kind `before` ran into it on a straight path.
inline int PairScore(const CodeModel& model, int before, int kind) {
  const auto row = static_cast<std::size_t>(GroupOfKind(before)), column = static_cast<std::size_t>(GroupOfKind(kind));
  return model.pairs[row * kOperationGroups + column];
}

}  // namespace vorndis
