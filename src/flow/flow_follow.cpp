// Following the program: each path goes on from its entry until it ends
// (BRA, LBRA, JMP, RTS, RTI, a pull of PC), joins code found before, or meets
// something that cannot be code. In the last case the stretch of the path
// since its last entry or branch target is undone and what came before stays.

#include <optional>

#include "flow/flow_state.h"

namespace vorndis::flow {
namespace {

constexpr std::size_t kRecentInstructions = 10;  // what a dispatch looks back on
constexpr std::size_t kShortBranchLength = 2;    // BRN and the branches of a bound check are short ones

// The last instructions of a path, oldest first, in a ring: one is added for
// every instruction followed. They point into the instruction cache.
class RecentInstructions {
 public:
  void Clear() { count_ = 0; }
  void Add(const InstructionInfo& info) {
    if (count_ == kRecentInstructions) {
      ring_[first_] = &info;
      first_ = (first_ + 1) % kRecentInstructions;
    } else {
      ring_[(first_ + count_++) % kRecentInstructions] = &info;
    }
  }
  std::size_t size() const { return count_; }
  const InstructionInfo& operator[](std::size_t k) const { return *ring_[(first_ + k) % kRecentInstructions]; }

 private:
  std::array<const InstructionInfo*, kRecentInstructions> ring_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

// LDX #, LDY #, LDU #, LDS # (and LDD # for kD).
bool LoadsImmediate(const InstructionInfo& info, CpuRegister reg) {
  return info.operand == OperandKind::kImmediate16 && info.loadSource == LoadSource::kOperand && info.loads == reg;
}

// LEAX, LEAY, LEAU, LEAS of a PC-relative address.
bool LoadsIndexPcr(const InstructionInfo& info, CpuRegister reg) {
  return info.operand == OperandKind::kIndexedPcr && info.loadSource == LoadSource::kEffectiveAddress &&
         info.loads == reg;
}

bool IndexedAddressing(OperandKind operand) {
  return operand == OperandKind::kIndexed || operand == OperandKind::kIndexedPcr ||
         operand == OperandKind::kIndexedPcrIndirect || operand == OperandKind::kExtendedIndirect;
}

// LDD with an indexed operand.
bool IsLoadD(const InstructionInfo& info) {
  return info.loads == CpuRegister::kD && info.loadSource == LoadSource::kOperand && IndexedAddressing(info.operand);
}
// ABX, or an LEA that adds an accumulator.
bool AddsIndexToX(const InstructionInfo& info) {
  const bool leaWithAccumulator =
      info.loadSource == LoadSource::kEffectiveAddress && info.indexForm == IndexForm::kAccumulatorOffset;
  return info.loadSource == LoadSource::kRegisterSum || leaWithAccumulator;
}

// An indexed access through register `reg` that reads or writes what it
// points at. LEA only computes an address, and JMP or JSR through the
// register goes to code there.
bool AccessesThrough(const InstructionInfo& info, CpuRegister reg) { return info.through == reg; }

// CMPX #addr, CMPY #addr: the bound of a loop over data, the address past its end.
bool IsCompare(const InstructionInfo& info) {
  const bool xy = info.compares == CpuRegister::kX || info.compares == CpuRegister::kY;
  return info.operand == OperandKind::kImmediate16 && xy;
}

// STX, STY, STU, STS or STD storing the register `reg` into memory.
bool StoresRegister(const InstructionInfo& info, CpuRegister reg) {
  const bool memory = info.operand == OperandKind::kDirect || info.operand == OperandKind::kExtended ||
                      info.operand == OperandKind::kIndexed;
  return memory && reg != CpuRegister::kNone && info.stores == reg;
}

// LDX #addr, LEAX addr,PCR, LDD #addr and the like: which register gets the address.
CpuRegister LoadedRegister(const InstructionInfo& info) {
  const bool immediate = info.operand == OperandKind::kImmediate16 && info.loadSource == LoadSource::kOperand;
  return immediate || LoadsIndexPcr(info, info.loads) ? info.loads : CpuRegister::kNone;
}

// A 16-bit immediate that is not loaded into an index register (LDD #, ADDD #,
// SUBD #, CMPD #): a value more often than an address.
bool IsNumber(const InstructionInfo& info) {
  if (info.operand != OperandKind::kImmediate16) return false;
  const CpuRegister reg = LoadedRegister(info);
  return reg == CpuRegister::kNone || reg == CpuRegister::kD;
}

class PathWalker {
 public:
  explicit PathWalker(Analysis& analysis) : analysis_(analysis) {}

  // One path; the walker's buffers are kept from path to path. A path from a
  // trusted entry that fails is walked again up to the last instruction that
  // can stand, and what comes after is left to the other rules.
  void Run(std::uint16_t start) {
    if (!analysis_.Inside(start)) return;
    const std::size_t first = analysis_.Offset(start);
    if (analysis_.marks[first] == Mark::kStart || analysis_.failedStart[first]) return;
    entry_ = start;
    stopAt_.reset();
    pendingCut_.reset();
    Walk(start);
    if (!pendingCut_) return;
    const CutPath cut = *pendingCut_;
    analysis_.cuts.push_back(cut);
    if (!standing_) {
      analysis_.failedStart[first] = true;
      return;
    }
    stopAt_ = *standing_;
    Walk(start);
  }

 private:
  void Walk(std::uint16_t start) {
    stretchStart_ = start;
    recent_.Clear();
    lastCall_.reset();
    previous_.reset();
    std::uint16_t address = start;
    for (;;) {
      const std::size_t offset = analysis_.Offset(address);
      if (analysis_.marks[offset] == Mark::kStart) return Commit();  // joins code found before
      if (address != stretchStart_ && analysis_.isTarget[offset]) {
        Commit();
        stretchStart_ = address;
      }
      if (analysis_.marks[offset] == Mark::kByte && analysis_.rules.skipBytes) SplitSkip(offset);
      current_ = address;
      const InstructionInfo& info = analysis_.DecodeAt(address);
      if (!info.defined) return Fail(CutCause::kUndefined);
      if (!analysis_.FreeForCode(offset, info.length)) {
        return Fail(WhyNotFree(offset, info.length));
      }
      MarkTentatively(offset, info.length, Mark::kStart);
      recent_.Add(info);
      NoteReference(info);
      NoteUseOfAddress(info);
      if (stopAt_ && address == *stopAt_) return Stop(info);
      if (info.flow == FlowKind::kCall || info.flow == FlowKind::kSoftwareTrap) lastCall_ = address;
      std::uint32_t next = static_cast<std::uint32_t>(address) + info.length;
      if (!Step(info, next)) return;
      if (!analysis_.Inside(next)) return Fail(CutCause::kLeavesImage);  // runs off the image
      previous_ = address;
      address = static_cast<std::uint16_t>(next);
    }
  }

  // A path into the second byte of CMPX # or BRN: the first byte is one that
  // makes the code before it skip over what follows (FCB $8C, FCB $21), and
  // the path into it runs the instruction the skip hides. The skip byte is
  // data; the bytes behind it are left for the path to decode.
  void SplitSkip(std::size_t offset) {
    const std::size_t skip = offset - 1;
    const InstructionInfo& skipped = analysis_.instructions.At(skip);
    const bool compareX =
        skipped.defined && skipped.compares == CpuRegister::kX && skipped.operand == OperandKind::kImmediate16;
    const bool branchNever = skipped.condition == Condition::kNever && skipped.length == kShortBranchLength;
    if (analysis_.marks[skip] != Mark::kStart || !(compareX || branchNever)) return;
    const std::size_t length = skipped.length;
    analysis_.MarkRange(skip, 1, Mark::kData);
    analysis_.MarkRange(offset, length - 1, Mark::kUnknown);
  }

  CutCause WhyNotFree(std::size_t offset, std::size_t length) const {
    if (offset + length > analysis_.image.size()) return CutCause::kLeavesImage;
    for (std::size_t k = offset; k < offset + length; ++k) {
      if (analysis_.mayBeCode[k] == 0) return CutCause::kNotCode;
    }
    return CutCause::kOverlap;
  }

  // The cut of a trusted path: what the instruction at the cut points to is
  // followed, and the path ends there.
  void Stop(const InstructionInfo& info) {
    if (info.hasTarget && info.flow != FlowKind::kNext) Target(info.value);
    if (info.hasTarget && info.flow == FlowKind::kCall)
      calls_.push_back({info.value, static_cast<std::uint16_t>(current_ + info.length)});
    if (info.flow == FlowKind::kCall && !info.hasTarget) {
      ThroughPointer(info);
      Dispatch(info);
    }
    if (info.flow == FlowKind::kSoftwareTrap)
      traps_.push_back({info.trap, static_cast<std::uint16_t>(current_ + info.length)});
    Commit();
  }

  // The path cannot go on at `current_`. A guessed stretch is undone; the
  // first stretch of a trusted entry is undone too, and noted to be walked
  // again as far as it can stand: to its last call or trap, whose following
  // bytes may be arguments, else to the instruction before the failure.
  void Fail(CutCause cause) {
    const bool trustedStretch = stretchStart_ == entry_ && analysis_.Trusted(entry_) && !stopAt_;
    if (!trustedStretch) return Undo();
    CutPath cut;
    cut.entry = entry_;
    cut.place = current_;
    cut.cause = cause;
    standing_ = lastCall_ ? lastCall_ : previous_;
    cut.cutAfterInstruction = standing_.has_value();
    if (lastCall_) {
      const InstructionInfo& call = analysis_.DecodeAt(*lastCall_);
      cut.afterCall = true;
      cut.afterTrap = call.flow == FlowKind::kSoftwareTrap;
      cut.trapPage = call.page;
      cut.cutAfter = *lastCall_;
      cut.callTargetKnown = call.hasTarget;
      cut.callTarget = call.value;
    } else if (previous_) {
      cut.cutAfter = *previous_;
    }
    pendingCut_ = cut;
    UndoMarks();
  }

  // Acts on the instruction's flow; false when the path has ended (and was committed or undone).
  bool Step(const InstructionInfo& info, std::uint32_t& next) {
    switch (info.flow) {
      case FlowKind::kNext: return true;
      case FlowKind::kBranch: Target(info.value); return true;
      case FlowKind::kCall:
        if (info.hasTarget) {
          Target(info.value);
          calls_.push_back({info.value, static_cast<std::uint16_t>(next)});
          return SkipArguments(ArgumentBytes(analysis_, info, next), next);
        }
        ThroughPointer(info);
        Dispatch(info);
        return true;
      case FlowKind::kJump:
        if (info.hasTarget) {
          Target(info.value);
        } else {
          ThroughPointer(info);
          Dispatch(info);
        }
        Commit();
        return false;
      case FlowKind::kReturn: Commit(); return false;
      case FlowKind::kSoftwareTrap: return SkipTrapArguments(info, next);
    }
    return true;
  }

  bool SkipTrapArguments(const InstructionInfo& info, std::uint32_t& next) {
    traps_.push_back({info.trap, static_cast<std::uint16_t>(next)});
    return SkipArguments(ArgumentBytes(analysis_, info, next), next);
  }

  bool SkipArguments(ArgumentSpan arguments, std::uint32_t& next) {
    const std::size_t length = arguments.length;
    const Mark mark = arguments.text ? Mark::kString : Mark::kData;
    if (length == 0) return true;
    if (!analysis_.Inside(next) || !analysis_.Inside(next + length - 1)) {
      Fail(CutCause::kLeavesImage);
      return false;
    }
    const std::size_t offset = analysis_.Offset(static_cast<std::uint16_t>(next));
    for (std::size_t k = 0; k < length; ++k) {
      if (analysis_.marks[offset + k] != Mark::kUnknown) {
        Fail(CutCause::kOverlap);
        return false;
      }
    }
    MarkTentatively(offset, length, mark);
    next += length;
    return true;
  }

  void MarkTentatively(std::size_t offset, std::size_t length, Mark mark) {
    analysis_.MarkRange(offset, length, mark);
    marked_.push_back({offset, length});
  }

  // A 16-bit immediate, an address or a PC-relative address into the image:
  // something starts there, code or data.
  void NoteReference(const InstructionInfo& info) {
    const bool address = info.operand == OperandKind::kImmediate16 || info.operand == OperandKind::kExtended ||
                         info.operand == OperandKind::kIndexedPcr;
    if (!address || info.hasTarget || !analysis_.Inside(info.value)) return;
    if (analysis_.rules.dataReads && (info.operand == OperandKind::kExtended || IsCompare(info))) {
      readReferences_.push_back(info.value);
    } else if (analysis_.rules.dataReads && IsNumber(info)) {
      numbers_.push_back(info.value);
    } else {
      references_.push_back(info.value);
    }
  }

  // LDX #addr or LEAX addr,PCR, then at once an access through X: addr is the
  // address of data (a table, a string), not of a routine to try as code.
  // LDX #addr then STX var: addr is put where the program will later jump
  // through it, as a handler is put in a RAM vector.
  void NoteUseOfAddress(const InstructionInfo& info) {
    if (recent_.size() < 2) return;
    const InstructionInfo& load = recent_[recent_.size() - 2];
    const CpuRegister reg = LoadedRegister(load);
    if (reg == CpuRegister::kD && !numbers_.empty() && numbers_.back() == load.value && StoresRegister(info, reg)) {
      numbers_.pop_back();  // LDD #addr then STD var: an address after all
      references_.push_back(load.value);
    }
    if (reg == CpuRegister::kNone || references_.empty() || references_.back() != load.value) return;
    if (analysis_.rules.dataReads && reg != CpuRegister::kD && AccessesThrough(info, reg)) {
      readReferences_.push_back(load.value);
      references_.pop_back();
    } else if (analysis_.rules.installedHandlers && StoresRegister(info, reg)) {
      installed_.push_back(load.value);
    }
  }

  void Target(std::uint16_t target) {
    if (!analysis_.Inside(target)) return;
    const std::size_t offset = analysis_.Offset(target);
    if (!analysis_.isTarget[offset]) {
      analysis_.isTarget[offset] = true;
      newTargets_.push_back(offset);
    }
    follow_.push_back(target);
  }

  // JMP [addr], JSR [addr], JMP [n,PCR]: the pointer's value is the target.
  void ThroughPointer(const InstructionInfo& info) {
    const bool pointer =
        info.operand == OperandKind::kExtendedIndirect || info.operand == OperandKind::kIndexedPcrIndirect;
    if (pointer && analysis_.Inside(info.value) && analysis_.Inside(info.value + 1U)) pointers_.push_back(info.value);
  }

  // JMP [A,X] and the like on a table loaded just before; JMP D,X on an offset table.
  void Dispatch(const InstructionInfo& info) {
    const bool indirect = info.indexForm == IndexForm::kAccumulatorOffsetIndirect;
    if (!indirect && info.indexForm != IndexForm::kAccumulatorOffset) return;
    DispatchSite site;
    site.offsets = !indirect;
    const CpuRegister reg = info.indexRegister;
    bool found = false;
    for (std::size_t k = recent_.size() - 1; k-- > 0 && !found;) {  // from the one before the dispatch back
      const InstructionInfo& earlier = recent_[k];
      if (site.offsets && IsLoadD(earlier) && earlier.indexRegister == reg) {
        site.knownVariant = true;
        site.selfRelative = earlier.indexForm == IndexForm::kNoOffset;
      }
      if (LoadsImmediate(earlier, reg) || LoadsIndexPcr(earlier, reg)) {
        site.table = earlier.value;
        found = true;
      }
    }
    if (!found || !analysis_.Inside(site.table)) return;
    if (site.offsets && site.knownVariant && site.selfRelative) {
      bool adds = false;
      for (std::size_t k = 0; k < recent_.size(); ++k) adds = adds || AddsIndexToX(recent_[k]);
      site.selfRelative = adds;
    }
    site.bound = Bound();
    sites_.push_back(site);
  }

  // CMPA #n / CMPB #n then BHI, BHS or BLO: the table has n + 1 or n entries.
  std::uint16_t Bound() const {
    for (std::size_t k = recent_.size() - 1; k-- > 0;) {  // the compare nearest the dispatch
      const InstructionInfo& compare = recent_[k];
      const bool accumulator = compare.compares == CpuRegister::kA || compare.compares == CpuRegister::kB;
      if (!accumulator || compare.operand != OperandKind::kImmediate8) continue;
      for (std::size_t j = k + 1; j < recent_.size(); ++j) {
        const InstructionInfo& branch = recent_[j];
        if (branch.length != kShortBranchLength || branch.operand != OperandKind::kRelative) continue;
        if (branch.condition == Condition::kHigher) return static_cast<std::uint16_t>(compare.value + 1);
        if (branch.condition == Condition::kCarryClear || branch.condition == Condition::kCarrySet)
          return compare.value;
      }
    }
    return 0;
  }

  void Commit() {
    for (std::uint16_t target : follow_) analysis_.worklist.push_back(target);
    for (const DispatchSite& site : sites_) analysis_.dispatchSites.push_back(site);
    for (const TrapSite& trap : traps_) analysis_.trapSites.push_back(trap);
    for (const CallSite& call : calls_) {
      analysis_.callSites.push_back(call);
      if (analysis_.Inside(call.routine)) analysis_.routineEntry[analysis_.Offset(call.routine)] = true;
    }
    for (std::uint16_t pointer : pointers_) FollowPointer(pointer);
    for (std::uint16_t reference : references_) {
      analysis_.dataReference[analysis_.Offset(reference)] = true;
      analysis_.references.push_back(reference);
    }
    for (std::uint16_t reference : installed_) analysis_.installed[analysis_.Offset(reference)] = true;
    for (std::uint16_t number : numbers_) analysis_.dataReference[analysis_.Offset(number)] = true;
    for (std::uint16_t reference : readReferences_) {
      analysis_.dataReference[analysis_.Offset(reference)] = true;
      analysis_.readAsData[analysis_.Offset(reference)] = true;
    }
    Clear();
  }

  void FollowPointer(std::uint16_t pointer) {
    const std::size_t offset = analysis_.Offset(pointer);
    const bool free = analysis_.marks[offset] == Mark::kUnknown && analysis_.marks[offset + 1] == Mark::kUnknown;
    const bool table = analysis_.marks[offset] == Mark::kWords;
    if (!free && !table) return;
    if (free) {
      analysis_.MarkRange(offset, 2, Mark::kWords);
      WordTable words;
      words.address = pointer;
      words.count = 1;
      words.codePointers = true;
      analysis_.AddTable(words);
    }
    analysis_.AddEntry(analysis_.WordAt(offset), EntrySource::kPointer);
  }

  void Undo() {
    analysis_.failedStart[analysis_.Offset(stretchStart_)] = true;
    UndoMarks();
  }

  void UndoMarks() {
    // A software interrupt on an undone stretch still tells how its arguments look.
    for (const TrapSite& trap : traps_) analysis_.trapSites.push_back(trap);
    for (const CallSite& call : calls_) analysis_.callSites.push_back(call);
    for (const auto& [offset, length] : marked_) analysis_.MarkRange(offset, length, Mark::kUnknown);
    for (std::size_t offset : newTargets_) analysis_.isTarget[offset] = false;
    Clear();
  }

  void Clear() {
    marked_.clear();
    newTargets_.clear();
    follow_.clear();
    sites_.clear();
    traps_.clear();
    calls_.clear();
    pointers_.clear();
    references_.clear();
    readReferences_.clear();
    installed_.clear();
    numbers_.clear();
  }

  Analysis& analysis_;
  std::uint16_t entry_ = 0;                // where the path began
  std::uint16_t stretchStart_ = 0;         // where the stretch that an undo takes back began
  std::uint16_t current_ = 0;              // the instruction being followed
  std::optional<std::uint16_t> lastCall_;  // the last call or trap of the stretch
  std::optional<std::uint16_t> previous_;  // the instruction before `current_`
  std::optional<std::uint16_t> stopAt_;    // a trusted path walked again ends after this instruction
  std::optional<std::uint16_t> standing_;  // where the failed trusted path will end
  std::optional<CutPath> pendingCut_;
  std::vector<std::pair<std::size_t, std::size_t>> marked_;  // offset, length
  std::vector<std::size_t> newTargets_;
  std::vector<std::uint16_t> follow_;
  std::vector<DispatchSite> sites_;
  std::vector<TrapSite> traps_;
  std::vector<CallSite> calls_;
  std::vector<std::uint16_t> pointers_;
  std::vector<std::uint16_t> references_;
  std::vector<std::uint16_t> readReferences_;  // addresses read through at once: data
  std::vector<std::uint16_t> installed_;       // addresses loaded and stored at once
  std::vector<std::uint16_t> numbers_;         // 16-bit immediates of D and arithmetic: values, seldom addresses
  RecentInstructions recent_;
};

}  // namespace

void FollowAll(Analysis& analysis) {
  PathWalker walker(analysis);
  while (!analysis.worklist.empty()) {
    const std::uint16_t start = analysis.worklist.back();
    analysis.worklist.pop_back();
    walker.Run(start);
  }
}

bool DecodesCleanly(Analysis& analysis, std::uint16_t address, int instructions, bool ignoreMarks) {
  for (int k = 0; k < instructions; ++k) {
    if (!analysis.Inside(address)) return false;
    const std::size_t offset = analysis.Offset(address);
    if (!ignoreMarks && analysis.marks[offset] == Mark::kStart) return true;
    const InstructionInfo& info = analysis.DecodeAt(address);
    if (!info.defined) return false;
    if (ignoreMarks ? !analysis.Inside(address + info.length - 1U) : !analysis.FreeForCode(offset, info.length))
      return false;
    if (info.flow == FlowKind::kReturn || info.flow == FlowKind::kJump) return true;
    const std::uint32_t next = static_cast<std::uint32_t>(address) + info.length;
    address = static_cast<std::uint16_t>(next + ArgumentBytes(analysis, info, next).length);
  }
  return true;
}

}  // namespace vorndis::flow
