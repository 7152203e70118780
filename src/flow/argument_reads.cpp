#include "flow/argument_reads.h"

namespace vorndis {
namespace {

constexpr int kLookAhead = 12;                      // instructions searched for the pull and the reads
constexpr int kPullWithin = 3;                      // the return address is taken in the first instructions
constexpr std::uint8_t kIndexModeMask = 0x9F;       // the post-byte without its register bits
constexpr std::uint8_t kPostIncrement = 0x80;       // ,R+
constexpr std::uint8_t kPostIncrementTwice = 0x81;  // ,R++
constexpr std::int32_t kStackedPcOffset = 10;       // SWI stacks the whole state: PC lies at 10,S

bool LoadsIndexRegister(const InstructionInfo& info) {
  const bool index = info.loads == CpuRegister::kX || info.loads == CpuRegister::kY || info.loads == CpuRegister::kU;
  return index && info.loadSource == LoadSource::kOperand;
}

// The index register an LDX, LDY, LDU of 10,S sets: the address behind the trap.
CpuRegister StackedPcRegister(const InstructionInfo& info) {
  const bool stackedPc = info.operand == OperandKind::kIndexed && info.indexRegister == CpuRegister::kS &&
                         info.indexForm == IndexForm::kConstantOffset && info.offset == kStackedPcOffset;
  return stackedPc && LoadsIndexRegister(info) ? info.loads : CpuRegister::kNone;
}

// 1 or 2 for a load of A, B, D, X, Y, U or S through `,reg+` or `,reg++`; 0 otherwise.
std::uint8_t ReadSize(const InstructionInfo& info, CpuRegister reg) {
  const bool through = info.operand == OperandKind::kIndexed && info.indexRegister == reg &&
                       info.loads != CpuRegister::kNone && info.loadSource == LoadSource::kOperand;
  if (!through) return 0;
  const auto mode = static_cast<std::uint8_t>(info.postByte & kIndexModeMask);
  if (mode == kPostIncrement) return 1;
  if (mode == kPostIncrementTwice) return 2;
  return 0;
}

}  // namespace

CpuRegister PulledReturnRegister(const InstructionInfo& info) {
  const bool pull =
      (info.operation == Operation::kPullS || info.operation == Operation::kPullU) && (info.postByte & 0x80) == 0;
  if (pull) {
    if (info.postByte & 0x10) return CpuRegister::kX;
    if (info.postByte & 0x20) return CpuRegister::kY;
    if (info.operation == Operation::kPullS && (info.postByte & 0x40)) return CpuRegister::kU;
  }
  const bool loadFromStack =
      info.operand == OperandKind::kIndexed && info.indexRegister == CpuRegister::kS &&
      (info.indexForm == IndexForm::kNoOffset || (info.postByte & kIndexModeMask) == kPostIncrementTwice);
  return loadFromStack && LoadsIndexRegister(info) ? info.loads : CpuRegister::kNone;
}

namespace {

// The reads follow the routine's straight path only: a branch may skip one.
template <typename TakesAddress>
ArgumentReads ReadsThroughTakenAddress(std::span<const std::uint8_t> image, std::uint16_t base, std::uint16_t routine,
                                       TakesAddress takesAddress) {
  ArgumentReads reads;
  CpuRegister reg = CpuRegister::kNone;
  std::size_t p = static_cast<std::uint16_t>(routine - base);
  for (int k = 0; k < kLookAhead && p < image.size(); ++k) {
    const InstructionInfo info = DecodeInstructionInfo(image, base, p);
    if (!info.defined) break;
    if (reg == CpuRegister::kNone) {
      if (k >= kPullWithin) break;
      reg = takesAddress(info);
    } else if (const std::uint8_t size = ReadSize(info, reg); size != 0) {
      reads.sizes[reads.count++] = size;
      if (reads.count == ArgumentReads::kMost) break;
    }
    const bool reloads = info.loads == reg && reg != CpuRegister::kNone && takesAddress(info) != reg;
    if (info.flow != FlowKind::kNext || (reloads && reads.count > 0) || info.stores == reg) break;
    p += info.length;
  }
  return reads;
}

}  // namespace

ArgumentReads ReadsBehindReturn(std::span<const std::uint8_t> image, std::uint16_t base, std::uint16_t routine) {
  return ReadsThroughTakenAddress(image, base, routine, PulledReturnRegister);
}

ArgumentReads ReadsBehindTrap(std::span<const std::uint8_t> image, std::uint16_t base, std::uint16_t handler) {
  return ReadsThroughTakenAddress(image, base, handler, StackedPcRegister);
}

}  // namespace vorndis
