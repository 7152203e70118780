// Inline arguments: bytes behind an instruction that the program reads as
// data. A routine that pulls its return address and reads through it has a
// string behind each call; a software-interrupt handler that reads the
// stacked program counter has a function code behind each SWI.
#include <algorithm>

#include "flow/flow_state.h"

namespace vorndis::flow {
namespace {

constexpr int kRoutineLookAhead = 12;  // instructions searched for the pull and the read
constexpr std::size_t kLongestInlineString = 255;
constexpr int kTrapPeek = 12;                  // instructions decoded on each side of a vote
constexpr std::uint8_t kStackedPcOffset = 10;  // SWI stacks the whole state: PC lies at 10,S

// The index register (0 X, 1 Y, 2 U) that takes the return address off the
// stack, or -1.
int PulledReturnRegister(const InstructionInfo& info) {
  const bool pull = info.page == 0 && (info.opcode == 0x35 || info.opcode == 0x37) && (info.postByte & 0x80) == 0;
  if (pull) {
    if (info.postByte & 0x10) return 0;
    if (info.postByte & 0x20) return 1;
    if (info.opcode == 0x35 && (info.postByte & 0x40)) return 2;
  }
  const bool loadFromStack = info.operand == OperandKind::kIndexed && info.indexRegister == 3 &&
                             (info.indexForm == IndexForm::kNoOffset || (info.postByte & 0x9F) == 0x81);
  if (loadFromStack && info.page == 0 && info.opcode == 0xAE) return 0;
  if (loadFromStack && info.page == 0x10 && info.opcode == 0xAE) return 1;
  if (loadFromStack && info.page == 0 && info.opcode == 0xEE) return 2;
  return -1;
}

bool ReadsThroughIncrement(const InstructionInfo& info, int reg) {
  return info.operand == OperandKind::kIndexed && (info.postByte & 0x9F) == 0x80 && info.indexRegister == reg;
}

Arguments StudyRoutine(Analysis& analysis, std::uint16_t routine) {
  int reg = -1;
  std::uint16_t address = routine;
  for (int k = 0; k < kRoutineLookAhead && analysis.Inside(address); ++k) {
    const InstructionInfo& info = analysis.DecodeAt(address);
    if (!info.defined) return Arguments::kNone;
    if (reg < 0 && k < 3) reg = PulledReturnRegister(info);
    if (reg < 0 && k >= 3) return Arguments::kNone;
    if (reg >= 0 && ReadsThroughIncrement(info, reg)) return Arguments::kString;
    if (info.flow == FlowKind::kReturn || info.flow == FlowKind::kJump) return Arguments::kNone;
    address = static_cast<std::uint16_t>(address + info.length);
  }
  return Arguments::kNone;
}

bool EndsString(std::uint8_t byte) { return byte == 0x00 || byte == 0x04 || byte >= 0x80; }
bool InString(std::uint8_t byte) { return (byte >= 0x20 && byte < 0x7F) || (byte >= 0x07 && byte <= 0x0D); }

// A handler that loads the stacked program counter reads a byte behind the trap.
bool HandlerReadsArguments(Analysis& analysis, std::uint16_t handler) {
  std::uint16_t address = handler;
  for (int k = 0; k < 4 && analysis.Inside(address); ++k) {
    const InstructionInfo& info = analysis.DecodeAt(address);
    if (!info.defined) return false;
    const bool loadsStackedPc = info.operand == OperandKind::kIndexed && info.indexRegister == 3 &&
                                info.indexForm == IndexForm::kConstantOffset && info.offset == kStackedPcOffset;
    if (loadsStackedPc) return true;
    address = static_cast<std::uint16_t>(address + info.length);
  }
  return false;
}

std::uint8_t VoteTrapArguments(Analysis& analysis, int kind) {
  int skipWins = 0, stayWins = 0;
  for (const TrapSite& site : analysis.trapSites) {
    if (site.kind != kind) continue;
    const bool stay = DecodesCleanly(analysis, site.after, kTrapPeek, true);
    const bool skip = DecodesCleanly(analysis, static_cast<std::uint16_t>(site.after + 1), kTrapPeek, true);
    skipWins += skip && !stay;
    stayWins += stay && !skip;
  }
  return skipWins >= 2 && skipWins > stayWins ? 1 : 0;
}

}  // namespace

Arguments ArgumentsOf(Analysis& analysis, std::uint16_t routine) {
  if (!analysis.rules.inlineStrings && analysis.hints.routineArguments.empty()) return Arguments::kNone;
  Arguments& known = analysis.routineArguments[routine];
  if (known != Arguments::kNotStudied) return known;
  for (const auto& hint : analysis.hints.routineArguments) {
    if (hint.routine == routine) return known = Arguments::kString;
  }
  return known = StudyRoutine(analysis, routine);
}

std::size_t InlineStringLength(const Analysis& analysis, std::size_t offset, std::uint16_t routine) {
  for (const auto& hint : analysis.hints.routineArguments) {
    if (hint.routine != routine) continue;
    if (!hint.string) return hint.count;
    for (std::size_t k = offset; k < analysis.image.size() && k - offset < kLongestInlineString; ++k) {
      if (analysis.image[k] == hint.terminator) return k - offset + 1;
    }
    return 0;
  }
  for (std::size_t k = offset; k < analysis.image.size() && k - offset < kLongestInlineString; ++k) {
    const std::uint8_t byte = analysis.image[k];
    if (EndsString(byte)) return k - offset + 1;
    if (!InString(byte)) return 0;
  }
  return 0;
}

int TrapKind(const InstructionInfo& info) { return info.page == 0 ? 0 : info.page == 0x10 ? 1 : 2; }

ArgumentSpan ArgumentBytesBehind(Analysis& analysis, const InstructionInfo& info, std::uint32_t next) {
  if (!analysis.Inside(next)) return {};
  if (!analysis.hints.afterAddress.empty() || !analysis.hints.afterOpcode.empty()) {
    const std::optional<std::uint8_t> hinted =
        HintedArguments(analysis, info, static_cast<std::uint16_t>(next - info.length));
    if (hinted) return {*hinted, false};
  }
  if (info.flow == FlowKind::kSoftwareTrap)
    return {analysis.trapArguments[static_cast<std::size_t>(TrapKind(info))], false};
  if (info.flow != FlowKind::kCall || !info.hasTarget || ArgumentsOf(analysis, info.value) != Arguments::kString)
    return {};
  const std::size_t length =
      InlineStringLength(analysis, analysis.Offset(static_cast<std::uint16_t>(next)), info.value);
  const bool fixedCount = std::any_of(analysis.hints.routineArguments.begin(), analysis.hints.routineArguments.end(),
                                      [&](const auto& hint) { return hint.routine == info.value && !hint.string; });
  return {length, !fixedCount};
}

bool DecideTrapArguments(Analysis& analysis) {
  static constexpr std::array<std::uint16_t, 3> kVectors{0xFFFA, 0xFFF4, 0xFFF2};  // SWI, SWI2, SWI3
  bool changed = false;
  for (int kind = 0; kind < 3; ++kind) {
    const std::uint16_t vector = kVectors[static_cast<std::size_t>(kind)];
    std::uint8_t count = 0;
    const bool handlerInImage = analysis.Inside(vector) && analysis.Inside(vector + 1U) &&
                                analysis.Inside(analysis.WordAt(analysis.Offset(vector)));
    if (!analysis.rules.trapArguments) {
      count = 0;
    } else if (handlerInImage) {
      count = HandlerReadsArguments(analysis, analysis.WordAt(analysis.Offset(vector))) ? 1 : 0;
    } else {
      count = VoteTrapArguments(analysis, kind);
    }
    const std::uint8_t page = kind == 0 ? 0 : kind == 1 ? 0x10 : 0x11;
    for (const auto& hint : analysis.hints.afterOpcode) {
      if (hint.page == page && hint.opcode == 0x3F) count = hint.count;  // the hint decides at every site
    }
    std::uint8_t& current = analysis.trapArguments[static_cast<std::size_t>(kind)];
    if (count != current) changed = true;
    current = count;
  }
  return changed;
}

}  // namespace vorndis::flow
