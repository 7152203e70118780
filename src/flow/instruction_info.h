// What the flow analysis needs to know of one 6809 instruction: its length,
// whether the processor defines it, how it moves the program counter and
// where to. The texts are the decoder's business; this is the small part of
// it that can run over every byte of an image.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vorndis {

// How an instruction moves on.
enum class FlowKind : std::uint8_t {
  kNext,         // on to the following instruction
  kBranch,       // conditional branch: on, and to the target
  kCall,         // BSR, LBSR, JSR: to the target, and back to the following instruction
  kJump,         // BRA, LBRA, JMP: to the target only
  kReturn,       // RTS, RTI, PULS/PULU with PC
  kSoftwareTrap  // SWI, SWI2, SWI3: on, perhaps behind argument bytes
};

// The operand forms the analysis looks at.
enum class OperandKind : std::uint8_t {
  kNone,
  kImmediate8,
  kImmediate16,  // `value`
  kDirect,       // `value` is the address byte
  kExtended,     // `value`
  kIndexed,      // no address known
  kIndexedPcr,   // `value` is the address PC + offset
  kIndexedPcrIndirect,
  kExtendedIndirect,  // `value` is the address of the pointer
  kRelative,          // `value` is the branch target
  kRegisters,         // EXG, TFR, PSH, PUL post-byte in `postByte`
};

// Which index register an indexed operand uses, and how.
enum class IndexForm : std::uint8_t {
  kOther,
  kAccumulatorOffset,          // A,R  B,R  D,R
  kAccumulatorOffsetIndirect,  // [A,R]  [B,R]  [D,R]
  kNoOffset,                   // ,R
  kConstantOffset,             // n,R
};

// The registers of the 6809, as the facts of an instruction name them.
enum class CpuRegister : std::uint8_t { kNone, kA, kB, kD, kX, kY, kU, kS, kCc, kPc };

// The three software interrupts.
enum class Trap : std::uint8_t { kNone, kSwi, kSwi2, kSwi3 };

// What an instruction is, by its mnemonic: the identity beside the facts.
enum class Operation : std::uint8_t {
  kNone,  // undefined
  kNeg,
  kNot,
  kShiftRight,
  kRotateRight,
  kShiftArithmetic,
  kShiftLeft,
  kRotateLeft,
  kDecrement,
  kIncrement,
  kTest,
  kJump,
  kClear,
  kSubtract,
  kCompare,
  kSubtractCarry,
  kAnd,
  kMove,
  kXor,
  kAddCarry,
  kOr,
  kAdd,
  kCall,
  kExchange,
  kNop,
  kWait,
  kDecimalAdjust,
  kConvert,
  kAndWait,
  kMultiply,
  kReturn,
  kReturnInterrupt,
  kTrap,
  kPushS,
  kPullS,
  kPushU,
  kPullU,
};

// The condition of a branch, in the order of the condition codes of the
// opcodes (BRA, BRN, BHI ... BLE); kNone for what is no branch.
enum class Condition : std::uint8_t {
  kNone,
  kAlways,
  kNever,
  kHigher,
  kLowerOrSame,
  kCarryClear,
  kCarrySet,
  kNotEqual,
  kEqual,
  kOverflowClear,
  kOverflowSet,
  kPlus,
  kMinus,
  kGreaterOrEqual,
  kLess,
  kGreater,
  kLessOrEqual,
};

// Where a loaded register's new value comes from.
enum class LoadSource : std::uint8_t {
  kNone,
  kOperand,           // LD: the immediate or the memory operand
  kEffectiveAddress,  // LEA: the address the indexed operand names
  kRegisterSum,       // ABX: the register plus an accumulator
};

struct InstructionInfo {
  std::uint8_t length = 1;
  bool defined = false;  // opcode, post-byte and register codes all defined, all bytes inside the image
  FlowKind flow = FlowKind::kNext;
  OperandKind operand = OperandKind::kNone;
  bool hasTarget = false;     // the flow target is known: `value`
  std::uint16_t value = 0;    // target, address or immediate, by `operand`
  std::uint8_t opcode = 0;    // the opcode byte (the second byte after a prefix)
  std::uint8_t page = 0;      // 0, 0x10 or 0x11
  std::uint8_t postByte = 0;  // indexed, register or stack post-byte
  IndexForm indexForm = IndexForm::kOther;
  CpuRegister indexRegister = CpuRegister::kNone;  // X, Y, U or S of an indexed post-byte
  std::int16_t offset = 0;                         // constant index offset
  // The facts of the instruction (set when the opcode is defined).
  Operation operation = Operation::kNone;
  CpuRegister loads = CpuRegister::kNone;  // the register it loads, from `loadSource`
  LoadSource loadSource = LoadSource::kNone;
  CpuRegister stores = CpuRegister::kNone;    // the register it stores into memory
  CpuRegister compares = CpuRegister::kNone;  // the register it compares with its operand
  CpuRegister through = CpuRegister::kNone;   // the index register of memory it reads or writes (`,R` forms)
  bool writesMemory = false;                  // stores or read-modify-write at its operand
  bool pushesPc = false;                      // PSHS or PSHU with PC
  Trap trap = Trap::kNone;
  Condition condition = Condition::kNone;  // of a branch or jump
  std::uint8_t form = 0;                   // its identity: the row of the assembler's form rows
};

// Decodes the instruction at `offset` of `image`, whose first byte lies at
// address `base`. Bytes past the end make the instruction undefined.
InstructionInfo DecodeInstructionInfo(std::span<const std::uint8_t> image, std::uint16_t base, std::size_t offset);

// The instructions of one image, each decoded at most once, when first asked
// for: the analysis decodes the same places again and again (on trial, then
// when it follows them, from the look-aheads).
class InstructionCache {
 public:
  InstructionCache(std::span<const std::uint8_t> image, std::uint16_t base);
  // The instruction at `offset`, which lies inside the image.
  const InstructionInfo& At(std::size_t offset) {
    InstructionInfo& info = infos_[offset];
    if (info.length == kNotDecoded) info = DecodeInstructionInfo(image_, base_, offset);
    return info;
  }

 private:
  static constexpr std::uint8_t kNotDecoded = 0;  // no instruction is that short
  std::span<const std::uint8_t> image_;
  std::uint16_t base_;
  std::vector<InstructionInfo> infos_;
};

}  // namespace vorndis
