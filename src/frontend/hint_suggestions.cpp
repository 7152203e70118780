// --suggest-hints FILE: the hints a reader would think of where the flow
// analysis was unsure, every one commented out. A proposal is a line
// "# DIRECTIVE  # reason": without its first "#" it is a valid directive;
// the lines that only explain begin with "##", so that they stay comments.
#include <algorithm>
#include <set>

#include "frontend/flow_reports.h"
#include "hints/hint_effects.h"
#include "hints/hint_fields.h"

namespace vorndis {
namespace {

using hints::Hex;

constexpr int kLongStretch = 4000;           // instructions a stretch is decoded over at most
constexpr std::uint32_t kLeastStretch = 16;  // bytes of unreached code worth an entry
constexpr int kLeastInstructions = 6;
constexpr int kArgumentPeek = 8;  // instructions behind skipped arguments that must decode
constexpr std::uint8_t kMostArguments = 8;
constexpr int kTrialLength = 400;
constexpr std::size_t kLongestString = 255;  // as an args or after string can be
constexpr std::size_t kLeastWords = 3;       // code addresses in a row that make a table
constexpr int kLookBack = 6;                 // instructions before a computed jump searched for its table

std::string Address(std::uint32_t value) {
  constexpr const char* kDigits = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  return text;
}

bool Printable(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

bool Clean(TrialEnd end) { return end == TrialEnd::kPathEnd || end == TrialEnd::kJoinsCode || end == TrialEnd::kLimit; }

class Proposer {
 public:
  explicit Proposer(const MappedImage& mapped) : mapped_(mapped) {}

  std::string Run() {
    for (const auto& [begin, end] : DataRuns()) {
      ProposeTable(begin, end);
      ProposeEntry(begin, end);
    }
    for (std::size_t k = 0; k < mapped_.map->failedStart.size(); ++k) {
      if (mapped_.map->failedStart[k]) ProposeArguments(AddressOf(k));
    }
    ProposeDispatchTables();
    KeepFirstByte();
    std::string text =
        "## Hints proposed by vorn dis where the flow analysis was unsure. Each line below\n"
        "## that begins with a single # is a directive: remove that # to use it.\n";
    if (lines_.empty()) text += "## (nothing to propose)\n";
    for (const std::string& line : lines_) text += line;
    return text;
  }

 private:
  void Propose(const std::string& directive, const std::string& reason) {
    lines_.push_back("# " + directive + "  # " + reason + "\n");
    entries_ = entries_ || directive.starts_with("entry");
  }

  // An entry given replaces the first byte as an entry: where the first byte
  // was the only one, it is proposed with them.
  void KeepFirstByte() {
    const std::vector<EntryRecord>& origins = mapped_.map->entries;
    const bool firstByte = std::any_of(origins.begin(), origins.end(), [](const EntryRecord& entry) {
      return entry.source == EntrySource::kFirstByte;
    });
    if (!entries_ || !firstByte) return;
    lines_.insert(lines_.begin(), "# entry " + Address(mapped_.base) +
                                      "  # the first byte: an entry given replaces it, so it is given too\n");
  }

  // Runs of bytes that are neither code, nor words, nor a fill: [begin, end) as offsets.
  std::vector<std::pair<std::size_t, std::size_t>> DataRuns() const {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    const std::vector<ByteClass>& classes = mapped_.map->classes;
    const auto open = [](ByteClass c) { return c == ByteClass::kData || c == ByteClass::kString; };
    for (std::size_t k = 0; k < classes.size();) {
      if (!open(classes[k])) {
        ++k;
        continue;
      }
      std::size_t end = k;
      while (end < classes.size() && open(classes[end])) ++end;
      runs.emplace_back(k, end);
      k = end;
    }
    return runs;
  }

  std::uint16_t AddressOf(std::size_t offset) const { return static_cast<std::uint16_t>(mapped_.base + offset); }

  // A stretch that decodes well from its first byte up to a return or jump
  // (or into code found before), and that nothing reaches.
  void ProposeEntry(std::size_t begin, std::size_t end) {
    const std::uint16_t start = AddressOf(begin);
    std::uint32_t address = start, good = 0;
    int instructions = 0;
    for (; instructions < kLongStretch && address < mapped_.base + end; ++instructions) {
      const InstructionInfo info = mapped_.Decode(static_cast<std::uint16_t>(address));
      if (!info.defined || address + info.length > mapped_.base + end) break;
      address += info.length;
      if (info.flow == FlowKind::kJump || info.flow == FlowKind::kReturn) good = address - start;
    }
    if (address == mapped_.base + end && end < mapped_.image.size() &&
        mapped_.map->classes[end] == ByteClass::kInstructionStart) {
      good = address - start;  // runs on into code found before
    }
    const auto bytes =
        static_cast<std::size_t>(std::count_if(mapped_.image.begin() + static_cast<std::ptrdiff_t>(begin),
                                               mapped_.image.begin() + static_cast<std::ptrdiff_t>(begin + good),
                                               [](std::uint8_t b) { return Printable(b); }));
    if (good < kLeastStretch || instructions < kLeastInstructions || 2 * bytes > good) return;
    Propose("entry " + Address(start), std::to_string(good) + " bytes from here decode as code; nothing reaches them");
  }

  bool CodeAddress(std::uint16_t value) const {
    return mapped_.Inside(value) && mapped_.ClassAt(value) == ByteClass::kInstructionStart;
  }

  std::uint16_t WordAt(std::size_t offset) const {
    return static_cast<std::uint16_t>(mapped_.image[offset] << 8 | mapped_.image[offset + 1]);
  }

  // Runs of words whose values are addresses of code.
  void ProposeTable(std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k + 1 < end;) {
      std::size_t words = 0;
      while (k + 2 * words + 1 < end && CodeAddress(WordAt(k + 2 * words))) ++words;
      if (words < kLeastWords) {
        ++k;
        continue;
      }
      const std::size_t last = k + 2 * words - 1;
      Propose("pointers " + Address(AddressOf(k)) + "-" + Address(AddressOf(last)),
              std::to_string(words) + " words whose values are addresses of code");
      k = last + 1;
    }
  }

  // A path undone behind a call or a trap: the bytes after it did not
  // decode, and skipping a few of them makes the rest decode.
  void ProposeArguments(std::uint16_t start) {
    if (!mapped_.Inside(start) || mapped_.IsCode(start)) return;
    std::uint32_t address = start;
    for (int k = 0; k < kTrialLength && mapped_.Inside(address); ++k) {
      const InstructionInfo info = mapped_.Decode(static_cast<std::uint16_t>(address));
      if (!info.defined || info.flow == FlowKind::kJump || info.flow == FlowKind::kReturn) return;
      const std::uint32_t next = address + info.length;
      const bool mayHaveArguments = info.flow == FlowKind::kCall || info.flow == FlowKind::kSoftwareTrap;
      if (mayHaveArguments && mapped_.Inside(next) && !DecodesAhead(next)) {
        return ProposeSkip(static_cast<std::uint16_t>(address), info, next);
      }
      address = next;
    }
  }

  bool DecodesAhead(std::uint32_t from) const {
    if (!mapped_.Inside(from)) return false;
    return Clean(DecodeInSequence(mapped_, static_cast<std::uint16_t>(from), kArgumentPeek, false).end);
  }

  // Text behind the call up to a byte that ends it (a control byte or one
  // with its high bit), perhaps after a first byte of any value (an error's
  // number): the length with the end byte, or 0.
  std::size_t StringBehind(std::uint32_t next) const {
    constexpr std::size_t kShortestText = 2;
    for (std::size_t k = 0; k < kLongestString && mapped_.Inside(next + k); ++k) {
      const std::uint8_t byte = mapped_.image[mapped_.Offset(static_cast<std::uint16_t>(next + k))];
      if (Printable(byte) || k == 0) continue;
      return k >= kShortestText ? k + 1 : 0;
    }
    return 0;
  }

  // An args or after line for the instruction at `at`: a string up to its
  // end byte when the text behind it is one, else the fewest bytes that make
  // the rest decode.
  void ProposeSkip(std::uint16_t at, const InstructionInfo& info, std::uint32_t next) {
    std::string directive;
    if (info.flow == FlowKind::kSoftwareTrap) {
      directive = std::string("after ") + (info.page == 0 ? "SWI" : info.page == 0x10 ? "SWI2" : "SWI3");
    } else if (info.hasTarget) {
      directive = "args " + Address(info.value);
    } else {
      directive = "after " + Address(at);
    }
    const std::string behind = "the bytes behind the " + std::string(info.flow == FlowKind::kCall ? "call" : "trap") +
                               " at " + Hex(at) + " do not decode; ";
    const std::size_t text = StringBehind(next);
    const bool stringForm = info.flow == FlowKind::kSoftwareTrap || info.hasTarget;
    if (stringForm && text != 0 && DecodesAhead(next + text)) {
      const std::uint8_t end = mapped_.image[mapped_.Offset(static_cast<std::uint16_t>(next + text - 1))];
      if (!proposed_.insert(directive).second) return;
      return Propose(directive + " string " + std::to_string(end),
                     behind + "text ended by " + Hex(end) + " skipped, the rest does");
    }
    for (std::uint8_t count = 1; count <= kMostArguments; ++count) {
      if (!DecodesAhead(next + count)) continue;
      if (!proposed_.insert(directive).second) return;
      return Propose(directive + " " + std::to_string(count),
                     behind + std::to_string(count) + " bytes skipped, the rest does");
    }
  }

  // JMP [A,X] and the like whose table no path found: the table the
  // instructions before it load, as far as its words lead to code.
  void ProposeDispatchTables() {
    const std::vector<Reach> reaches = FindReaches(mapped_);
    for (std::size_t k = 0; k < mapped_.image.size(); ++k) {
      if (mapped_.map->classes[k] != ByteClass::kInstructionStart) continue;
      const std::uint16_t at = AddressOf(k);
      const InstructionInfo info = mapped_.Decode(at);
      const bool computed = (info.flow == FlowKind::kJump || info.flow == FlowKind::kCall) && !info.hasTarget &&
                            info.indexForm == IndexForm::kAccumulatorOffsetIndirect;
      if (!computed) continue;
      const std::optional<std::uint16_t> table = LoadedTable(reaches, at, info.indexRegister);
      if (!table || !mapped_.Inside(*table) || mapped_.ClassAt(*table) == ByteClass::kWords) continue;
      std::size_t words = 0;
      const std::size_t first = mapped_.Offset(*table);
      while (first + 2 * words + 1 < mapped_.image.size() &&
             mapped_.ClassAt(AddressOf(first + 2 * words)) != ByteClass::kWords &&
             !mapped_.IsCode(AddressOf(first + 2 * words)) && LeadsToCode(WordAt(first + 2 * words))) {
        ++words;
      }
      if (words < 2) continue;
      Propose(
          "pointers " + Address(*table) + "-" + Address(AddressOf(first + 2 * words - 1)),
          "the table of the computed jump at " + Hex(at) + ": " + std::to_string(words) + " words that lead to code");
    }
  }

  bool LeadsToCode(std::uint16_t value) const {
    if (!mapped_.Inside(value)) return false;
    if (mapped_.ClassAt(value) == ByteClass::kInstructionStart) return true;
    return !mapped_.IsCode(value) && Clean(DecodeInSequence(mapped_, value, kLeastInstructions, false).end);
  }

  // LDX #table (LDY, LDU, LEAX table,PCR) among the instructions that fall through into `at`.
  std::optional<std::uint16_t> LoadedTable(const std::vector<Reach>& reaches, std::uint16_t at, CpuRegister reg) const {
    if (reg != CpuRegister::kX && reg != CpuRegister::kY && reg != CpuRegister::kU) return std::nullopt;
    for (int k = 0; k < kLookBack && reaches[mapped_.Offset(at)].kind == ReachKind::kFallThrough; ++k) {
      at = reaches[mapped_.Offset(at)].from;
      const InstructionInfo info = mapped_.Decode(at);
      if (info.loads != reg) continue;
      const bool load = info.operand == OperandKind::kImmediate16 && info.loadSource == LoadSource::kOperand;
      const bool lea = info.operand == OperandKind::kIndexedPcr && info.loadSource == LoadSource::kEffectiveAddress;
      if (load || lea) return info.value;
    }
    return std::nullopt;
  }

  const MappedImage& mapped_;
  std::vector<std::string> lines_;
  std::set<std::string> proposed_;
  bool entries_ = false;
};

}  // namespace

std::string SuggestedHints(const FlowReport& report) {
  const MappedImage mapped = report.Mapped();
  return Proposer(mapped).Run();
}

}  // namespace vorndis
