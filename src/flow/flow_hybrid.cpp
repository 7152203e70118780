// The scored hybrid: what no path reached becomes code only where it looks
// like code. Candidates are the places the found code points at (16-bit
// immediates and PC-relative addresses, as when a handler is installed in a
// RAM vector), words in data that point into what is left (records of
// keyword and routine address), and the byte right behind code. From each,
// every path is decoded on trial: one undefined instruction, an overlap or a
// branch out of the image rejects it; otherwise each instruction is scored
// by how usual it is in programs, and calls and jumps into code found before
// add to the score.
#include <algorithm>

#include "flow/flow_state.h"
#include "flow/flow_stretches.h"

namespace vorndis::flow {
namespace {

constexpr int kHybridRounds = 8;         // code found in a round makes new candidates for the next
constexpr int kTrialInstructions = 400;  // a trial decode stops there and counts as passed
constexpr int kShortestTrial = 4;        // instructions: fewer is too little evidence
constexpr int kUsual = 1;
constexpr int kRare = -4;
constexpr int kJoinsCode = 4;  // a path ends on an instruction found before
constexpr int kCallsCode = 4;  // a call or jump to an entry found before
constexpr int kLeastScore = 6;
constexpr std::size_t kTextBefore = 2;  // printable bytes before the end of a string a pointer follows

enum class Trial : std::uint8_t { kFree, kStart, kByte };

// What the trial decodes of one round work in, kept from candidate to
// candidate: the bytes a trial has taken, which of them it touched, the paths
// still to decode.
struct TrialSpace {
  explicit TrialSpace(std::size_t size) : trial(size, Trial::kFree) {}
  std::vector<Trial> trial;
  std::vector<std::size_t> touched;
  std::vector<std::uint16_t> work;
};

bool Printable(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }
bool KeywordEnd(std::uint8_t byte) { return byte >= 0xC1 && byte <= 0xDA; }

// Instructions that programs seldom hold, and that data decodes into often:
// a push of PC, the traps, the branches that never go, SYNC, CWAI, RTI, DAA,
// and the read-modify-write on the direct page but DEC, INC, TST, CLR.
bool RareInstruction(const InstructionInfo& info) {
  if (info.pushesPc || info.trap != Trap::kNone || info.condition == Condition::kNever) return true;
  switch (info.operation) {
    case Operation::kWait:
    case Operation::kAndWait:
    case Operation::kReturnInterrupt:
    case Operation::kDecimalAdjust: return true;
    case Operation::kNeg:
    case Operation::kNot:
    case Operation::kShiftRight:
    case Operation::kRotateRight:
    case Operation::kShiftArithmetic:
    case Operation::kShiftLeft:
    case Operation::kRotateLeft: return info.operand == OperandKind::kDirect;
    default: return false;
  }
}

// Stores and read-modify-write into the image itself: a ROM is not written.
// The stores of the prefixed page (STY, STS) are not counted.
bool WritesImage(const Analysis& analysis, const InstructionInfo& info) {
  if (info.operand != OperandKind::kExtended || !info.writesMemory || !analysis.Inside(info.value)) return false;
  return info.stores != CpuRegister::kY && info.stores != CpuRegister::kS;
}

class TrialDecode {
 public:
  TrialDecode(Analysis& analysis, TrialSpace& space)
      : analysis_(analysis), trial_(space.trial), touched_(space.touched), work_(space.work) {
    touched_.clear();
    work_.clear();
  }
  ~TrialDecode() {
    for (std::size_t offset : touched_) trial_[offset] = Trial::kFree;
  }

  // True when every path from `start` decodes as likely code; with
  // `strongEvidence` (the program puts the address in a vector, or a table
  // of records holds it) it asks only that every path decodes.
  bool Passes(std::uint16_t start, bool strongEvidence) {
    work_.push_back(start);
    while (!work_.empty() && instructions_ < kTrialInstructions) {
      const std::uint16_t address = work_.back();
      work_.pop_back();
      if (!Path(address, work_)) return false;
    }
    if (strongEvidence) return true;
    return instructions_ >= kShortestTrial && score_ >= kLeastScore && 2 * score_ >= instructions_;
  }

 private:
  bool Path(std::uint16_t address, std::vector<std::uint16_t>& work) {
    for (bool first = true;; first = false) {
      if (!analysis_.Inside(address)) return false;
      const std::size_t offset = analysis_.Offset(address);
      if (analysis_.marks[offset] == Mark::kStart) {
        if (first || !analysis_.FallsIntoRoutine(offset)) score_ += kJoinsCode;
        return true;
      }
      if (trial_[offset] == Trial::kStart) return true;
      const InstructionInfo& info = analysis_.DecodeAt(address);
      if (!info.defined || !Free(offset, info.length)) return false;
      Take(offset, info.length);
      ++instructions_;
      score_ += Score(info, offset);
      const std::uint32_t next = static_cast<std::uint32_t>(address) + info.length;
      const std::size_t arguments = ArgumentBytes(analysis_, info, next).length;
      if (arguments != 0) {
        if (!analysis_.Inside(next + arguments - 1) ||
            !Free(analysis_.Offset(static_cast<std::uint16_t>(next)), arguments))
          return false;
        Take(analysis_.Offset(static_cast<std::uint16_t>(next)), arguments);
      }
      if (info.hasTarget && info.flow != FlowKind::kNext && !Target(info, work)) return false;
      if (info.flow == FlowKind::kJump || info.flow == FlowKind::kReturn) return true;
      if (instructions_ >= kTrialInstructions) return true;
      address = static_cast<std::uint16_t>(next + arguments);
    }
  }

  bool Target(const InstructionInfo& info, std::vector<std::uint16_t>& work) {
    if (!analysis_.Inside(info.value)) return info.operand != OperandKind::kRelative;  // branches stay inside
    const std::size_t offset = analysis_.Offset(info.value);
    if (analysis_.marks[offset] == Mark::kStart) {
      score_ += kCallsCode;
      return true;
    }
    if (analysis_.marks[offset] != Mark::kUnknown) return false;
    work.push_back(info.value);
    return true;
  }

  int Score(const InstructionInfo& info, std::size_t offset) {
    const bool repeated = info.length == previousLength_ && offset >= info.length &&
                          std::equal(analysis_.image.begin() + static_cast<std::ptrdiff_t>(offset),
                                     analysis_.image.begin() + static_cast<std::ptrdiff_t>(offset + info.length),
                                     analysis_.image.begin() + static_cast<std::ptrdiff_t>(offset - info.length));
    previousLength_ = info.length;
    if (RareInstruction(info) || WritesImage(analysis_, info) || repeated) return kRare;
    // Text decodes into instructions too: an instruction of printable bytes alone proves nothing.
    const bool printable =
        std::all_of(analysis_.image.begin() + static_cast<std::ptrdiff_t>(offset),
                    analysis_.image.begin() + static_cast<std::ptrdiff_t>(offset + info.length), Printable);
    return printable ? 0 : kUsual;
  }

  bool Free(std::size_t offset, std::size_t length) const {
    if (!analysis_.FreeForCode(offset, length)) return false;
    for (std::size_t k = offset; k < offset + length; ++k) {
      if (trial_[k] != Trial::kFree) return false;
    }
    return true;
  }

  void Take(std::size_t offset, std::size_t length) {
    for (std::size_t k = offset; k < offset + length; ++k) {
      trial_[k] = k == offset ? Trial::kStart : Trial::kByte;
      touched_.push_back(k);
    }
  }

  Analysis& analysis_;
  std::vector<Trial>& trial_;
  std::vector<std::size_t>& touched_;
  std::vector<std::uint16_t>& work_;
  int instructions_ = 0;
  int score_ = 0;
  std::size_t previousLength_ = 0;
};

bool Unknown(const Analysis& analysis, std::uint16_t address) {
  return analysis.Inside(address) && analysis.marks[analysis.Offset(address)] == Mark::kUnknown &&
         analysis.mayBeCode[analysis.Offset(address)] != 0;
}

// Four letters or blanks: the start of a message that a pointer leads to,
// which decodes into instructions as well as any bytes do.
bool StartsWithText(const Analysis& analysis, std::uint16_t address) {
  constexpr std::size_t kTextStart = 4;
  const std::size_t offset = analysis.Offset(address);
  if (offset + kTextStart > analysis.image.size()) return false;
  return std::all_of(analysis.image.begin() + static_cast<std::ptrdiff_t>(offset),
                     analysis.image.begin() + static_cast<std::ptrdiff_t>(offset + kTextStart), [](std::uint8_t byte) {
                       const auto upper = static_cast<std::uint8_t>(byte & ~0x20U);
                       return byte == ' ' || (upper >= 'A' && upper <= 'Z');
                     });
}

// Tries a candidate; follows it at once when it passes, so that the next
// candidate is judged against what it found. A candidate that failed once is
// not tried again: more code found around it seldom changes the verdict.
bool TryCandidate(Analysis& analysis, TrialSpace& trial, std::uint16_t address, bool strongEvidence) {
  if (!Unknown(analysis, address) || analysis.readAsData[analysis.Offset(address)] ||
      (analysis.rules.dataReads && StartsWithText(analysis, address)))
    return false;
  // A conditional branch tests flags that an instruction before it set: no routine starts with one.
  if (analysis.rules.testsNeedFlags && analysis.DecodeAt(address).flow == FlowKind::kBranch) return false;
  // A weak candidate that failed is not tried again; stronger evidence is another test.
  if (!strongEvidence && analysis.failedTrial[analysis.Offset(address)]) return false;
  if (!TrialDecode(analysis, trial).Passes(address, strongEvidence)) {
    if (!strongEvidence) analysis.failedTrial[analysis.Offset(address)] = true;
    return false;
  }
  analysis.AddEntry(address);
  FollowWithTables(analysis);
  return true;
}

// A word at `offset` behind a keyword, in a table of records whose word
// before that keyword or after the next one is already a code pointer: the
// table's other records have been taken as keyword and routine, so this one
// is too.
bool InRecordTable(const Analysis& analysis, std::size_t offset) {
  const auto words = [&](std::size_t k) {
    return k + 1 < analysis.marks.size() && analysis.marks[k] == Mark::kWords && analysis.marks[k + 1] == Mark::kWords;
  };
  if (offset == 0 || !KeywordEnd(analysis.image[offset - 1])) return false;
  for (std::size_t k = offset - 1; k >= 2; --k) {  // back over the keyword to the word before it
    if (words(k - 2)) return true;
    if (!Printable(analysis.image[k - 1])) break;
  }
  std::size_t k = offset + 2;  // on over the next keyword to the word behind it
  while (k < analysis.image.size() && Printable(analysis.image[k])) ++k;
  return k + 1 < analysis.image.size() && k > offset + 2 && KeywordEnd(analysis.image[k]) && words(k + 1);
}

// Words in what is left that point into what is left: behind a string's end
// (a keyword with its high bit, a zero) or behind another such word.
std::vector<std::pair<std::size_t, std::uint16_t>> DataPointers(const Analysis& analysis) {
  std::vector<std::pair<std::size_t, std::uint16_t>> pointers;
  // The text, its end and the word all lie in one unknown run.
  for (const auto& [begin, end] : analysis.UnknownRuns()) {
    for (std::size_t k = begin + 2; k + 1 < end; ++k) {
      const std::uint8_t last = analysis.image[k - 1];
      bool behindString = k >= begin + kTextBefore + 1 && (KeywordEnd(last) || last == 0);
      for (std::size_t j = k - 1 - kTextBefore; j < k - 1 && behindString; ++j)
        behindString = Printable(analysis.image[j]);
      const bool shortKeyword = !behindString && analysis.rules.recordTables && KeywordEnd(last) &&
                                Printable(analysis.image[k - 2]) && InRecordTable(analysis, k);
      if (!behindString && !shortKeyword) continue;
      const std::uint16_t value = analysis.WordAt(k);
      if (Unknown(analysis, value) && analysis.Offset(value) != k) pointers.emplace_back(k, value);
    }
  }
  return pointers;
}

void MarkPointer(Analysis& analysis, std::size_t offset) {
  if (analysis.marks[offset] != Mark::kUnknown || analysis.marks[offset + 1] != Mark::kUnknown) return;
  analysis.MarkRange(offset, 2, Mark::kWords);
  WordTable table;
  table.address = analysis.AddressOf(offset);
  table.count = 1;
  table.codePointers = true;
  analysis.AddTable(table);
}

// The first byte of each unknown run right behind code.
std::vector<std::uint16_t> BehindCode(const Analysis& analysis) {
  std::vector<std::uint16_t> starts;
  for (const auto& [begin, end] : analysis.UnknownRuns()) {
    const bool codeBefore =
        begin > 0 && (analysis.marks[begin - 1] == Mark::kStart || analysis.marks[begin - 1] == Mark::kByte);
    if (codeBefore) starts.push_back(analysis.AddressOf(begin));
  }
  return starts;
}

// One round: each kind of candidate in turn. Installed handlers come before
// the other immediates, so that they claim their bytes before a number that
// only happens to equal an address does.
bool AcceptRound(Analysis& analysis, TrialSpace& trial) {
  bool found = false;
  if (analysis.rules.codeAddresses) {
    const std::vector<std::uint16_t> references = analysis.references;
    for (const bool installed : {true, false}) {
      for (std::uint16_t address : references) {
        const bool strong = analysis.rules.installedHandlers && analysis.installed[analysis.Offset(address)];
        if (strong == installed) found = TryCandidate(analysis, trial, address, strong) || found;
      }
    }
  }
  if (analysis.rules.dataPointers) {
    for (const auto& [offset, value] : DataPointers(analysis)) {
      if (analysis.marks[offset] != Mark::kUnknown) continue;
      const bool inTable = analysis.rules.recordTables && InRecordTable(analysis, offset);
      if (!TryCandidate(analysis, trial, value, inTable)) continue;
      MarkPointer(analysis, offset);
      found = true;
    }
  }
  if (analysis.rules.codeBehindCode) {
    for (std::uint16_t address : BehindCode(analysis)) found = TryCandidate(analysis, trial, address, false) || found;
  }
  return found;
}

}  // namespace

void AcceptLikelyCode(Analysis& analysis) {
  TrialSpace trial(analysis.image.size());
  for (int round = 0; round < kHybridRounds && AcceptRound(analysis, trial); ++round) {
  }
  if (analysis.rules.scoredStretches) AcceptScoredStretches(analysis);
}

}  // namespace vorndis::flow
