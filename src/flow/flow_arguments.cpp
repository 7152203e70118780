// Inline arguments: bytes behind an instruction that the program reads as
// data. A routine that pulls its return address and reads through it has a
// string behind each call; a software-interrupt handler that reads the
// stacked program counter has a function code behind each SWI.
#include <algorithm>

#include "flow/argument_reads.h"
#include "flow/flow_state.h"

namespace vorndis::flow {
namespace {

constexpr int kRoutineLookAhead = 12;  // instructions searched for the pull and the read
constexpr std::size_t kLongestInlineString = 255;
constexpr int kTrapPeek = 12;                  // instructions decoded on each side of a vote
constexpr std::uint8_t kStackedPcOffset = 10;  // SWI stacks the whole state: PC lies at 10,S

bool ReadsThroughIncrement(const InstructionInfo& info, CpuRegister reg) {
  return info.operand == OperandKind::kIndexed && (info.postByte & 0x9F) == 0x80 && info.indexRegister == reg;
}

Arguments StudyRoutine(Analysis& analysis, std::uint16_t routine) {
  CpuRegister reg = CpuRegister::kNone;
  std::uint16_t address = routine;
  for (int k = 0; k < kRoutineLookAhead && analysis.Inside(address); ++k) {
    const InstructionInfo& info = analysis.DecodeAt(address);
    if (!info.defined) return Arguments::kNone;
    if (reg == CpuRegister::kNone && k < 3) reg = PulledReturnRegister(info);
    if (reg == CpuRegister::kNone && k >= 3) return Arguments::kNone;
    if (reg != CpuRegister::kNone && ReadsThroughIncrement(info, reg)) return Arguments::kString;
    if (info.flow == FlowKind::kReturn || info.flow == FlowKind::kJump) return Arguments::kNone;
    address = static_cast<std::uint16_t>(address + info.length);
  }
  return Arguments::kNone;
}

bool EndsString(std::uint8_t byte) { return byte == 0x00 || byte == 0x04 || byte >= 0x80; }
bool InString(std::uint8_t byte) { return (byte >= 0x20 && byte < 0x7F) || (byte >= 0x07 && byte <= 0x0D); }

// The length of the text at `offset`, its end mark included; 0 when it has none.
std::size_t TextLength(const Analysis& analysis, std::size_t offset) {
  for (std::size_t k = offset; k < analysis.image.size() && k - offset < kLongestInlineString; ++k) {
    const std::uint8_t byte = analysis.image[k];
    if (EndsString(byte)) return k - offset + 1;
    if (!InString(byte)) return 0;
  }
  return 0;
}

// A handler that loads the stacked program counter reads a byte behind the trap.
bool HandlerReadsArguments(Analysis& analysis, std::uint16_t handler) {
  std::uint16_t address = handler;
  for (int k = 0; k < 4 && analysis.Inside(address); ++k) {
    const InstructionInfo& info = analysis.DecodeAt(address);
    if (!info.defined) return false;
    const bool loadsStackedPc = info.operand == OperandKind::kIndexed && info.indexRegister == CpuRegister::kS &&
                                info.indexForm == IndexForm::kConstantOffset && info.offset == kStackedPcOffset;
    if (loadsStackedPc) return true;
    address = static_cast<std::uint16_t>(address + info.length);
  }
  return false;
}

constexpr std::size_t kLongestZeroEnded = 80;  // bytes of arguments up to a zero
constexpr std::array<std::uint8_t, 6> kCountsVoted{1, 2, 3, 4, kTextEnded, kZeroEnded};

// The bytes behind a call or trap that `count` says, from `after`; 0 when a zero-ended run finds no zero.
std::size_t ArgumentLength(const Analysis& analysis, std::uint16_t after, std::uint8_t count) {
  if (count != kZeroEnded && count != kTextEnded) return count;
  if (!analysis.Inside(after)) return 0;
  const std::size_t offset = analysis.Offset(after);
  if (count == kTextEnded) return TextLength(analysis, offset);
  for (std::size_t k = offset; k < analysis.image.size() && k - offset < kLongestZeroEnded; ++k) {
    if (analysis.image[k] == 0) return k - offset + 1;
  }
  return 0;
}

// A vote over the sites (the addresses right behind the call or trap): the
// count of argument bytes behind which the code decodes where it does not
// without them, at two sites or more and at more sites than the other way.
// While a count is tried it stands in `slot` (the routine's or the trap's),
// so that further calls of the same routine on the decode take it too.
std::uint8_t VoteArguments(Analysis& analysis, const std::vector<std::uint16_t>& sites, bool onlyOne,
                           std::uint8_t& slot) {
  const std::uint8_t before = slot;
  slot = 0;
  std::vector<bool> stays;
  stays.reserve(sites.size());
  for (std::uint16_t after : sites) stays.push_back(DecodesCleanly(analysis, after, kTrapPeek, true));
  if (std::count(stays.begin(), stays.end(), false) < 2) {  // no count can win two sites
    slot = before;
    return 0;
  }
  std::uint8_t best = 0;
  int bestWins = 0;
  for (const std::uint8_t count : kCountsVoted) {
    if (onlyOne && count != 1) continue;
    slot = count;
    int wins = 0, losses = 0;
    for (std::size_t k = 0; k < sites.size(); ++k) {
      const std::size_t length = ArgumentLength(analysis, sites[k], count);
      const bool skip =
          length != 0 && DecodesCleanly(analysis, static_cast<std::uint16_t>(sites[k] + length), kTrapPeek, true);
      wins += skip && !stays[k];
      losses += stays[k] && !skip;
    }
    if (wins >= 2 && wins > losses && wins > bestWins) {
      best = count;
      bestWins = wins;
    }
  }
  slot = before;
  return best;
}

std::uint8_t VoteTrapArguments(Analysis& analysis, Trap trap) {
  std::vector<std::uint16_t> sites;
  for (const TrapSite& site : analysis.trapSites) {
    if (site.trap == trap) sites.push_back(site.after);
  }
  std::sort(sites.begin(), sites.end());  // a site of a path walked twice counts once
  sites.erase(std::unique(sites.begin(), sites.end()), sites.end());
  return VoteArguments(analysis, sites, !analysis.rules.argumentVotes, analysis.trapArguments[TrapIndex(trap)]);
}

// Each routine called from two places or more whose arguments no other rule knows.
bool VoteRoutineArguments(Analysis& analysis) {
  if (!analysis.rules.argumentVotes) return false;
  std::vector<CallSite> calls = analysis.callSites;
  std::sort(calls.begin(), calls.end(), [](const CallSite& a, const CallSite& b) {
    return a.routine != b.routine ? a.routine < b.routine : a.after < b.after;
  });
  calls.erase(
      std::unique(calls.begin(), calls.end(),
                  [](const CallSite& a, const CallSite& b) { return a.routine == b.routine && a.after == b.after; }),
      calls.end());
  bool changed = false;
  std::vector<std::uint16_t> sites;
  for (std::size_t k = 0; k < calls.size();) {
    const std::uint16_t routine = calls[k].routine;
    sites.clear();
    for (; k < calls.size() && calls[k].routine == routine; ++k) sites.push_back(calls[k].after);
    if (sites.size() < 2 || ArgumentsOf(analysis, routine) == Arguments::kString) continue;
    const bool hinted = std::any_of(analysis.hints.routineArguments.begin(), analysis.hints.routineArguments.end(),
                                    [&](const auto& hint) { return hint.routine == routine; });
    if (hinted) continue;
    const std::uint8_t count = VoteArguments(analysis, sites, false, analysis.votedArguments[routine]);
    if (count != analysis.votedArguments[routine]) changed = true;
    analysis.votedArguments[routine] = count;
  }
  return changed;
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
  return TextLength(analysis, offset);
}

ArgumentSpan ArgumentBytesBehind(Analysis& analysis, const InstructionInfo& info, std::uint32_t next) {
  if (!analysis.Inside(next)) return {};
  if (!analysis.hints.afterAddress.empty() || !analysis.hints.afterOpcode.empty()) {
    const std::optional<std::uint8_t> hinted =
        HintedArguments(analysis, info, static_cast<std::uint16_t>(next - info.length));
    if (hinted) return {*hinted, false};
  }
  if (info.flow == FlowKind::kSoftwareTrap) {
    const std::uint8_t count = analysis.trapArguments[TrapIndex(info.trap)];
    return {ArgumentLength(analysis, static_cast<std::uint16_t>(next), count), false};
  }
  if (info.flow != FlowKind::kCall || !info.hasTarget) return {};
  if (analysis.votedArguments[info.value] != 0)
    return {ArgumentLength(analysis, static_cast<std::uint16_t>(next), analysis.votedArguments[info.value]), false};
  if (ArgumentsOf(analysis, info.value) != Arguments::kString) return {};
  const std::size_t length =
      InlineStringLength(analysis, analysis.Offset(static_cast<std::uint16_t>(next)), info.value);
  const bool fixedCount = std::any_of(analysis.hints.routineArguments.begin(), analysis.hints.routineArguments.end(),
                                      [&](const auto& hint) { return hint.routine == info.value && !hint.string; });
  return {length, !fixedCount};
}

bool DecideTrapArguments(Analysis& analysis) {
  // Each trap, its vector, and its opcode as a hint names it (page and opcode).
  struct TrapEntry {
    Trap trap;
    std::uint16_t vector;
    std::uint8_t page;
    std::uint8_t opcode;
  };
  static constexpr std::array<TrapEntry, 3> kTraps{{
      {Trap::kSwi, 0xFFFA, 0x00, 0x3F},
      {Trap::kSwi2, 0xFFF4, 0x10, 0x3F},
      {Trap::kSwi3, 0xFFF2, 0x11, 0x3F},
  }};
  bool changed = false;
  for (const TrapEntry& trap : kTraps) {
    const std::uint16_t vector = trap.vector;
    std::uint8_t count = 0;
    const bool handlerInImage = analysis.Inside(vector) && analysis.Inside(vector + 1U) &&
                                analysis.Inside(analysis.WordAt(analysis.Offset(vector)));
    if (!analysis.rules.trapArguments) {
      count = 0;
    } else if (handlerInImage) {
      count = HandlerReadsArguments(analysis, analysis.WordAt(analysis.Offset(vector))) ? 1 : 0;
    } else {
      count = VoteTrapArguments(analysis, trap.trap);
    }
    for (const auto& hint : analysis.hints.afterOpcode) {
      if (hint.page == trap.page && hint.opcode == trap.opcode) count = hint.count;  // the hint decides at every site
    }
    std::uint8_t& current = analysis.trapArguments[TrapIndex(trap.trap)];
    if (count != current) changed = true;
    current = count;
  }
  return VoteRoutineArguments(analysis) || changed;
}

}  // namespace vorndis::flow
