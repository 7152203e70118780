// The working state of one flow analysis, shared by its steps (following,
// arguments, tables, the scored hybrid, data kinds). Lives only inside
// AnalyzeFlow.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "flow/flow_map.h"
#include "flow/instruction_info.h"

namespace vorndis::flow {

// A byte's state while the analysis runs; kUnknown ends as data.
enum class Mark : std::uint8_t { kUnknown, kStart, kByte, kData, kWords, kString, kFill };

// A jump or call through a table that the code loads into an index register.
struct DispatchSite {
  std::uint16_t table = 0;
  bool offsets = false;       // JMP D,X on a position-independent table
  bool selfRelative = false;  // offsets from each word (the code adds the index before loading)
  bool knownVariant = false;  // the code showed which kind of offsets
  std::uint16_t bound = 0;    // entries, from a compare before the dispatch; 0 when unknown
};

// A software interrupt on a path, and the address right after its opcode.
struct TrapSite {
  Trap trap = Trap::kSwi;
  std::uint16_t after = 0;
};

// A call of a routine on a path, and the address right after the call.
struct CallSite {
  std::uint16_t routine = 0;
  std::uint16_t after = 0;
};

// Counts of argument bytes that mean: up to the next zero byte, the zero
// included; a string of text up to its end mark (a zero, an EOT, a byte with
// its high bit set), the end included.
inline constexpr std::uint8_t kZeroEnded = 0xFF;
inline constexpr std::uint8_t kTextEnded = 0xFE;

// What the analyses of one image share: its instructions, each decoded once,
// and which bytes may be code as the caller gave them.
struct SharedImage {
  explicit SharedImage(const FlowInput& input);
  InstructionCache instructions;
  std::vector<std::uint8_t> mayBeCode;  // 0 where a byte can never be code
};

enum class Arguments : std::uint8_t { kNone, kString, kNotStudied };

// What the scored stretches need of the instruction at one offset that no
// mark changes, worked out once for all their passes: its kind and two
// flags in one word (a vector of words starts as zeros in one sweep); 0 is
// "not worked out yet".
struct StepShape {
  static constexpr std::uint16_t kKnown = 0x8000;
  static constexpr std::uint16_t kFill = 0x4000;       // all its bytes zero or all FF
  static constexpr std::uint16_t kPrintable = 0x2000;  // all its bytes printable
  static constexpr std::uint16_t kKind = 0x1FFF;       // InstructionKind
  std::uint16_t bits;
  bool Known() const { return (bits & kKnown) != 0; }
  bool Fill() const { return (bits & kFill) != 0; }
  bool Printable() const { return (bits & kPrintable) != 0; }
  std::int16_t Kind() const { return static_cast<std::int16_t>(bits & kKind); }
};

class Analysis {
 public:
  Analysis(const FlowInput& input, SharedImage& shared);

  bool Inside(std::uint32_t address) const { return address >= base && address - base < image.size(); }
  std::size_t Offset(std::uint16_t address) const { return static_cast<std::uint16_t>(address - base); }
  std::uint16_t AddressOf(std::size_t offset) const { return static_cast<std::uint16_t>(base + offset); }
  // The instruction at `address`, which lies inside the image.
  const InstructionInfo& DecodeAt(std::uint16_t address) { return instructions.At(Offset(address)); }
  std::uint16_t WordAt(std::size_t offset) const {
    return static_cast<std::uint16_t>((image[offset] << 8) | image[offset + 1]);
  }
  // True when every byte of [offset, offset + length) is inside, may be code and is still unknown.
  bool FreeForCode(std::size_t offset, std::size_t length) const {
    if (offset + length > image.size()) return false;
    for (std::size_t k = offset; k < offset + length; ++k) {
      if (marks[k] != Mark::kUnknown || mayBeCode[k] == 0) return false;
    }
    return true;
  }
  // Marks [offset, offset + length) as far as the image goes; an instruction's further bytes as kByte.
  void MarkRange(std::size_t offset, std::size_t length, Mark mark) {
    const std::size_t end = std::min(offset + length, marks.size());
    if (offset >= end) return;
    marks[offset] = mark;
    const Mark rest = mark == Mark::kStart ? Mark::kByte : mark;
    for (std::size_t k = offset + 1; k < end; ++k) marks[k] = rest;
  }
  // The runs of bytes still unknown, ascending: [begin, end) each.
  std::vector<std::pair<std::size_t, std::size_t>> UnknownRuns() const;
  // Adds an entry the code is followed from (a target already code is left alone).
  void AddEntry(std::uint16_t address, EntrySource source = EntrySource::kEvidence);
  // Follows from `address` as from the target of a branch: no entry of its own.
  void AddTarget(std::uint16_t address);
  // A path from here is cut where it fails, never undone.
  bool Trusted(std::uint16_t address) const { return Inside(address) && trusted[Offset(address)]; }
  void AddTable(const WordTable& table);
  // Guessed code that reaches `offset` by running on from the instruction
  // before it, where a routine starts: the bytes in front of a routine are
  // often data (a table, a message) that decodes until it falls in step with
  // the routine, so running into it is no evidence of code.
  bool FallsIntoRoutine(std::size_t offset) const { return rules.dataBeforeRoutine && routineEntry[offset]; }

  std::span<const std::uint8_t> image;
  std::uint16_t base;
  std::vector<std::uint8_t> mayBeCode;  // 0 where a byte can never be code; bytes, read on every decode
  std::vector<Mark> marks;
  std::vector<bool> isTarget;       // an entry or a branch target: a stretch starts there
  std::vector<bool> failedStart;    // a path from here was undone
  std::vector<bool> dataReference;  // a 16-bit immediate or a PC-relative address points here
  std::vector<bool> failedTrial;    // the hybrid tried code here and found it unlikely
  std::vector<bool> readAsData;     // the program reads what is here (a data address): never tried as code
  std::vector<bool> installed;      // loaded and at once stored (a handler put in a RAM vector)
  std::vector<bool> trusted;        // a vector's target or a given entry
  std::vector<bool> recorded;       // an entry with its record in `entryRecords`
  std::vector<bool> routineEntry;   // an entry, or the target of a call on a path followed
  std::vector<std::uint16_t> worklist;
  std::vector<std::uint16_t> references;  // the addresses of `dataReference`, in the order found
  std::vector<std::uint16_t> entryPoints;
  std::vector<EntryRecord> entryRecords;  // each entry once, with where it came from first, in the order found
  std::vector<CutPath> cuts;
  std::vector<WordTable> tables;
  std::vector<DispatchSite> dispatchSites;
  std::vector<TrapSite> trapSites;
  std::array<std::uint8_t, 3> trapArguments{};  // bytes behind SWI, SWI2, SWI3 (or kZeroEnded)
  std::vector<CallSite> callSites;
  std::vector<std::uint8_t> votedArguments;  // by routine: bytes behind each call (or kZeroEnded), from the vote
  std::vector<Arguments> routineArguments;   // by routine address, filled on demand
  std::vector<std::uint16_t> stepShapes;     // StepShape bits by offset, filled on demand by the scored stretches
  const FlowHints& hints;
  const FlowRules& rules;
  InstructionCache& instructions;  // shared by the analyses of one image
};

// Following (flow_follow.cpp): every path from the work list, until it is empty.
void FollowAll(Analysis& analysis);
// Following and the tables it shows, until neither finds more (flow_map.cpp).
void FollowWithTables(Analysis& analysis);
// A side-effect-free look ahead: does the straight decode from `address` stay
// defined and clear of other code for `instructions` instructions or up to a
// path ending?
bool DecodesCleanly(Analysis& analysis, std::uint16_t address, int instructions, bool ignoreMarks = false);

// Inline arguments (flow_arguments.cpp).
Arguments ArgumentsOf(Analysis& analysis, std::uint16_t routine);
// The length of the string behind a call at `offset`, its end mark included; 0 when there is none.
std::size_t InlineStringLength(const Analysis& analysis, std::size_t offset, std::uint16_t routine);
// The argument bytes behind an instruction whose next byte is at `next`:
// a string behind a call of a routine that reads one, the function code
// behind a software interrupt.
struct ArgumentSpan {
  std::size_t length = 0;
  bool text = false;  // a string, else plain data
};
ArgumentSpan ArgumentBytesBehind(Analysis& analysis, const InstructionInfo& info, std::uint32_t next);
// Most instructions are neither calls nor software interrupts: they are answered here.
inline ArgumentSpan ArgumentBytes(Analysis& analysis, const InstructionInfo& info, std::uint32_t next) {
  const bool mayHaveArguments = info.flow == FlowKind::kCall || info.flow == FlowKind::kSoftwareTrap ||
                                !analysis.hints.afterAddress.empty() || !analysis.hints.afterOpcode.empty();
  return mayHaveArguments ? ArgumentBytesBehind(analysis, info, next) : ArgumentSpan{};
}
// The place of a trap in `trapArguments`.
constexpr std::size_t TrapIndex(Trap trap) { return static_cast<std::size_t>(trap) - 1; }
// Decides how many bytes follow each kind of software interrupt, and by a
// vote over the call sites, each routine; true when that changed.
bool DecideTrapArguments(Analysis& analysis);

// Tables (flow_tables.cpp): jump and offset tables of the dispatch sites; true when new entries came.
bool ResolveDispatchTables(Analysis& analysis);

// Tables by what they hold (flow_evidence_tables.cpp): word tables and jump
// blocks in what is left whose targets decode as code; true when some were found.
bool FindTablesByEvidence(Analysis& analysis);

// The scored hybrid (flow_hybrid.cpp): code found in what no path reached, round by round while new entries come.
void AcceptLikelyCode(Analysis& analysis);

// Hints (flow_hints.cpp): forced data, pointer and offset tables, forced
// code entries, before anything is followed; true when forced code gave entries.
bool ApplyHints(Analysis& analysis);
// The argument bytes a hint gives the instruction at `address`, if any.
std::optional<std::uint8_t> HintedArguments(const Analysis& analysis, const InstructionInfo& info,
                                            std::uint16_t address);

// Data kinds (flow_data.cpp): strings, fills and plain data for what is left.
void ClassifyData(Analysis& analysis);

}  // namespace vorndis::flow
