// --why ADDR: how the byte came to be code or data, from the map and the
// evidence found again from it (flow/flow_evidence.h).
#include <algorithm>
#include <array>
#include <optional>

#include "frontend/flow_reports.h"
#include "hints/hint_effects.h"
#include "hints/hint_fields.h"

namespace vorndis {
namespace {

using hints::Hex;
using hints::RangeText;

constexpr std::size_t kLongestChain = 40;  // links shown before the rest is cut
constexpr int kTrialLength = 400;          // instructions, as the analysis tries
// The vectors follow each other two bytes apart in the order of the names below: RESET, at index
// 6, lies at FFF2 + 12 = FFFE.
constexpr std::uint16_t kFirstVector = 0xFFF2;
constexpr std::array<const char*, 7> kVectorNames{"SWI3", "SWI2", "FIRQ", "IRQ", "SWI", "NMI", "RESET"};

// Both ends belong to the range.
bool Holds(const FlowHints::Range& range, std::uint32_t address) {
  return address >= range.first && address <= range.last;
}

// Serves a single Explain(): the answer is collected in `text_` and moved out at the end.
// `reaches_` is filled only once the address is known to be code, so the functions that walk the
// chain may not be called from the data side.
class WhyWriter {
 public:
  WhyWriter(const FlowReport& report)  // NOLINT(google-explicit-constructor): a short-lived helper
      : mapped_(report.Mapped()), hints_(report.hints) {}

  std::string Explain(std::uint16_t address) {
    // Must come first, since the later lookups turn the address into an offset in the image.
    if (!mapped_.Inside(address)) return Hex(address) + ": outside the image\n";
    if (!mapped_.IsCode(address)) return ExplainData(address);
    reaches_ = FindReaches(mapped_);
    const std::uint16_t start = mapped_.InstructionStart(address);
    // An address in the middle of an instruction gets a line of its own, and the chain then starts
    // from the instruction's first byte.
    if (start != address) Line(address, "code: a further byte of the instruction at " + Hex(start));
    ExplainChain(start);
    return std::move(text_);
  }

 private:
  void Line(std::uint16_t address, const std::string& what) { text_ += Hex(address) + ": " + what + "\n"; }

  std::string Where(std::size_t line) const { return hints_->fileName + ":" + std::to_string(line); }

  // The code range of the hints that holds the address, as a text.
  std::optional<std::string> CodeHint(std::uint16_t address) const {
    // No hints file was given; Where() may be called only when there is one.
    if (hints_ == nullptr) return std::nullopt;
    for (std::size_t k = 0; k < hints_->flow.code.size(); ++k) {
      if (Holds(hints_->flow.code[k], address)) {
        // `flowLines.code` runs parallel to `flow.code`: the same index gives the line on which
        // the range was written.
        return "the code range " + RangeText(hints_->flow.code[k]) + " given at " + Where(hints_->flowLines.code[k]);
      }
    }
    return std::nullopt;
  }

  // Walks backwards from the instruction to an entry, each round going to the start of the
  // straight run and then to the instruction that led there. With an entry at E000 and a call at
  // E010 to E100, asking for E105 names E105 on the run from E100, E100 reached by the call at
  // E010, E010 on the run from E000, and E000 as the entry.
  void ExplainChain(std::uint16_t start) {
    std::uint16_t at = start;
    // The bound ends the walk however long the chain is; only a chain that uses up all 40 links
    // gets the "..." after the loop.
    for (std::size_t links = 0; links < kLongestChain; ++links) {
      const std::uint16_t runStart = StraightRunStart(at);
      const Reach& reach = reaches_[mapped_.Offset(runStart)];
      const std::optional<std::string> hint = CodeHint(at);
      if (runStart != at) {
        Line(at, "code: on the straight run of instructions from " + Hex(runStart));
      }
      if (reach.kind == ReachKind::kEntry) {
        Line(runStart, "code: an entry: " + OriginText(runStart, reach.source));
        return;
      }
      // Code without a recorded way in: a code range of the hints explains it if one holds the
      // address, and either way the walk has nowhere further to go.
      if (reach.kind == ReachKind::kNone) {
        Line(runStart, hint ? "code: " + *hint : "code, but no chain from an entry leads here");
        return;
      }
      const std::string how = reach.kind == ReachKind::kTarget ? "reached by the " + KindOf(reach.from) + " at "
                                                               : "behind the argument bytes of the call at ";
      Line(runStart, "code: " + how + Hex(reach.from) + (hint ? "; in " + *hint : ""));
      at = reach.from;
    }
    text_ += "...\n";
  }

  // Back over the instructions that fall through into `at`.
  std::uint16_t StraightRunStart(std::uint16_t at) const {
    while (reaches_[mapped_.Offset(at)].kind == ReachKind::kFallThrough) at = reaches_[mapped_.Offset(at)].from;
    // The first instruction found that was not reached by falling through, which may be the one
    // asked for.
    return at;
  }

  std::string KindOf(std::uint16_t address) const {
    const InstructionInfo info = mapped_.Decode(address);
    if (info.flow == FlowKind::kCall) return "call";
    // Whatever is neither a call nor a jump is worded as a branch.
    return info.flow == FlowKind::kJump ? "jump" : "branch";
  }

  std::string OriginText(std::uint16_t address, EntrySource source) const {
    switch (source) {
      case EntrySource::kFirstByte: return "the image's first byte, as no other entry is known";
      case EntrySource::kVector: return VectorText(address);
      case EntrySource::kGiven: return GivenText(address);
      // The plain wording stands in when no code range holds the address.
      case EntrySource::kCodeHint: return CodeHint(address).value_or("a code range of the hints");
      case EntrySource::kTableHint: return TableText(address, "a word of a table the hints give");
      case EntrySource::kTable: return TableText(address, "a word of a table the code jumps or calls through");
      case EntrySource::kPointer: return TableText(address, "the pointer of a JMP [addr] or JSR [addr]");
      case EntrySource::kEvidence: break;
    }
    // Only kEvidence breaks out of the switch. The reference, if there is one, brings its own "; "
    // and otherwise adds nothing.
    return "nothing reached it, and a trial decode took it as likely code" + ReferenceText(address);
  }

  // Looks for the vector whose word is the address, from the lowest up, and names the first match:
  // if IRQ at FFF8 and SWI at FFFA share a handler, IRQ is named. Both bytes of a vector must be
  // in the image before its word is read.
  std::string VectorText(std::uint16_t address) const {
    for (std::size_t k = 0; k < kVectorNames.size(); ++k) {
      const auto vector = static_cast<std::uint16_t>(kFirstVector + 2 * k);
      if (mapped_.Inside(vector) && mapped_.Inside(vector + 1U) && WordAt(vector) == address) {
        return std::string("the ") + kVectorNames[k] + " vector at " + Hex(vector);
      }
    }
    return "a 6809 vector";
  }

  // The hints file is asked first, so an entry given both there and with -e is reported with its
  // line in the file.
  std::string GivenText(std::uint16_t address) const {
    if (hints_ != nullptr) {
      for (const HintsFile::Entry& entry : hints_->entries) {
        if (entry.address == address) return "the entry given at " + Where(entry.line);
      }
    }
    return "given with -e";
  }

  // The table word that leads to `address`, as a text after `kind`.
  std::string TableText(std::uint16_t address, const std::string& kind) const {
    for (const WordTable& table : mapped_.map->tables) {
      for (std::uint32_t k = 0; k < table.count; ++k) {
        const auto word = static_cast<std::uint16_t>(table.address + 2 * k);
        // The rest of this table is given up at the first word not wholly in the image; the search
        // goes on with the next table.
        if (!mapped_.Inside(word) || !mapped_.Inside(word + 1U)) break;
        const std::uint16_t value = WordAt(word);
        // A word is the address itself or, in a table of offsets, is added to an origin: the
        // word's own place or the table's base. With 0010 at E202, a self-relative table leads to
        // E212, and one with base E200 to E210. The sum is cut to 16 bits, so FFF0 counts
        // backwards.
        const std::uint16_t origin = table.selfRelative ? word : table.offsetBase;
        if ((table.offsets ? static_cast<std::uint16_t>(origin + value) : value) == address) {
          return kind + ", the word at " + Hex(word);
        }
      }
    }
    return kind;
  }

  // High byte first, as the 6809 stores words: 12 34 gives 1234. The caller must have checked that
  // both bytes are in the image.
  std::uint16_t WordAt(std::uint16_t address) const {
    const std::size_t offset = mapped_.Offset(address);
    return static_cast<std::uint16_t>(mapped_.image[offset] << 8 | mapped_.image[offset + 1]);
  }

  // "; referred to by the instruction at 16'X" for the first instruction
  // whose operand names the address, or "".
  std::string ReferenceText(std::uint16_t address) const {
    // Goes through the image from its start and decodes only where an instruction begins, so
    // operand bytes are not mistaken for instructions.
    for (std::size_t k = 0; k < mapped_.image.size(); ++k) {
      if (mapped_.map->classes[k] != ByteClass::kInstructionStart) continue;
      const auto at = static_cast<std::uint16_t>(mapped_.base + k);
      const InstructionInfo info = mapped_.Decode(at);
      // Only operands that can name a 16-bit address count; the value of any other kind is ignored
      // even if the number happens to be equal.
      const bool names = info.operand == OperandKind::kImmediate16 || info.operand == OperandKind::kExtended ||
                         info.operand == OperandKind::kIndexedPcr || info.hasTarget;
      if (names && info.value == address) return "; referred to by the instruction at " + Hex(at);
    }
    return "";
  }

  std::string DataKind(std::uint16_t address) const {
    switch (mapped_.ClassAt(address)) {
      case ByteClass::kWords: return "data, a table of 16-bit words";
      case ByteClass::kString: return "data, text";
      case ByteClass::kFill: return "data, a fill of one byte value";
      default: return "data";
    }
  }

  // The order of the searches decides what is named when ranges overlap: data, strings, pointers,
  // words, offsets, then records.
  std::optional<std::string> DataHint(std::uint16_t address) const {
    if (hints_ == nullptr) return std::nullopt;
    const FlowHints& flow = hints_->flow;
    const HintsFile::FlowLines& lines = hints_->flowLines;
    // `ranges` and `at` are parallel, one line number for each range. Offsets and records keep
    // their range inside a larger record, so they need loops of their own below.
    const auto find = [&](const std::vector<FlowHints::Range>& ranges, const std::vector<std::size_t>& at,
                          const char* kind) -> std::optional<std::string> {
      for (std::size_t k = 0; k < ranges.size(); ++k) {
        if (Holds(ranges[k], address)) return std::string(kind) + RangeText(ranges[k]) + " given at " + Where(at[k]);
      }
      return std::nullopt;
    };
    if (auto hint = find(flow.data, lines.data, "the data range ")) return hint;
    if (auto hint = find(flow.strings, lines.strings, "the string range ")) return hint;
    if (auto hint = find(flow.pointers, lines.pointers, "the pointers ")) return hint;
    for (const FlowHints::Range& range : hints_->words) {
      // Named without a file line, unlike the other kinds.
      if (Holds(range, address)) return "the words " + RangeText(range) + " of the hints";
    }
    for (std::size_t k = 0; k < flow.offsets.size(); ++k) {
      if (Holds(flow.offsets[k].range, address)) {
        return "the offsets " + RangeText(flow.offsets[k].range) + " given at " + Where(lines.offsets[k]);
      }
    }
    for (std::size_t k = 0; k < flow.records.size(); ++k) {
      if (Holds(flow.records[k].range, address)) {
        return "the records " + RangeText(flow.records[k].range) + " given at " + Where(lines.records[k]);
      }
    }
    return std::nullopt;
  }

  // A hint settles the matter and ends the answer. Without one, the line gathers what speaks for
  // or against code: a reference, a path that was undone, and how a fresh trial decode from this
  // address ends.
  std::string ExplainData(std::uint16_t address) {
    std::string what = DataKind(address);
    if (const std::optional<std::string> hint = DataHint(address)) {
      Line(address, what + ": " + *hint);
      return std::move(text_);
    }
    const std::string reference = ReferenceText(address);
    if (reference.empty()) {
      what += ": nothing refers to it";
    } else {
      what += ':';
      // Dropping one character leaves the space, so the line reads "data: referred to by ...".
      what.append(reference, 1);  // without the "; " that joins it elsewhere
    }
    const bool failed = mapped_.map->failedStart[mapped_.Offset(address)];
    if (failed) what += "; a path began here and was undone";
    const TrialResult trial = DecodeInSequence(mapped_, address, kTrialLength, false);
    what += "; a trial from " + Hex(address) + " " + TrialText(mapped_, trial);
    // These three ends count as a trial that went well. The closing remark is added only if,
    // besides, no path from here was undone, since an undone path already explains why the byte
    // stayed data.
    const bool clean =
        trial.end == TrialEnd::kPathEnd || trial.end == TrialEnd::kJoinsCode || trial.end == TrialEnd::kLimit;
    if (clean && !failed) what += ", but no path leads here and no rule took it";
    Line(address, what);
    return std::move(text_);
  }

  MappedImage mapped_;
  const HintsFile* hints_;
  std::vector<Reach> reaches_;
  std::string text_;
};

}  // namespace

std::string WhyText(const FlowReport& report, std::uint16_t address) { return WhyWriter(report).Explain(address); }

}  // namespace vorndis
