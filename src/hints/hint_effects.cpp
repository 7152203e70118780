/*
 * Finds hints that did not do what they say or that changed nothing, and words a warning for each.
 * HintEffectWarnings hands EffectCheck two maps of the same image, one made with all hints and one
 * that stands for the analysis without them. Each kind of flow hint has its own check: mismatches
 * are looked for in the hinted map, and entry, code and data hints that seem idle are confirmed by
 * mapping again with that one hint left out. Warnings are gathered by kind and then sorted by
 * line. TrialText puts the end of a trial decode into words, which NotCode uses as a reason.
 */
#include "hints/hint_effects.h"

#include <algorithm>
#include <utility>

#include "hints/hint_fields.h"

namespace vorndis {
namespace {

using hints::Hex;
using hints::RangeText;

constexpr int kLongTrial = 400;  // instructions of a decode that explains a failed path
constexpr std::uint8_t kTrapOpcode = 0x3F;

struct Warning {
  std::size_t line;
  std::string message;
};

// Holds references to the hints, the hinted map and the mapping function, and a pointer to the
// plain map, so the arguments of the constructor must outlive it.
class EffectCheck {
 public:
  // The plain map is wrapped with the image and base of the hinted one, so one address gives the
  // same offset in both and their classes can be compared byte by byte.
  EffectCheck(const HintsFile& hints, const MappedImage& hinted, const FlowMap& plain, const MapWithHints& mapWith)
      : hints_(hints), hinted_(hinted), plain_{hinted.image, hinted.base, &plain}, mapWith_(mapWith) {}

  // Meant to be called once, as it moves the warnings out at the end. Each list of hints is walked
  // together with its list of lines by the same index, so both must have the same length.
  std::vector<Warning> Run() {
    for (std::size_t k = 0; k < hints_.entries.size(); ++k) CheckEntry(k);
    const FlowHints& flow = hints_.flow;
    const HintsFile::FlowLines& lines = hints_.flowLines;
    for (std::size_t k = 0; k < flow.code.size(); ++k) CheckCode(k);
    for (std::size_t k = 0; k < flow.data.size(); ++k) CheckData(k);
    for (std::size_t k = 0; k < flow.pointers.size(); ++k) {
      CheckWords("pointers " + RangeText(flow.pointers[k]), PlainWords(flow.pointers[k], false, false, 0),
                 lines.pointers[k]);
    }
    for (std::size_t k = 0; k < flow.offsets.size(); ++k) {
      const FlowHints::OffsetTable& table = flow.offsets[k];
      CheckWords("offsets " + RangeText(table.range), PlainWords(table.range, true, table.selfRelative, table.base),
                 lines.offsets[k]);
    }
    for (std::size_t k = 0; k < flow.records.size(); ++k) CheckRecords(flow.records[k], lines.records[k]);
    for (std::size_t k = 0; k < flow.afterOpcode.size(); ++k)
      CheckAfterOpcode(flow.afterOpcode[k], lines.afterOpcode[k]);
    for (std::size_t k = 0; k < flow.afterAddress.size(); ++k) {
      CheckAfterAddress(flow.afterAddress[k], lines.afterAddress[k]);
    }
    for (std::size_t k = 0; k < flow.routineArguments.size(); ++k) {
      CheckArguments(flow.routineArguments[k], lines.arguments[k]);
    }
    // A member is not moved by a plain return, so without std::move the list would be copied.
    return std::move(warnings_);
  }

 private:
  // `address` is where the word lies and `target` where it leads, after any base has been added.
  struct TableWord {
    std::uint16_t address;
    std::uint16_t target;
  };

  void Warn(std::size_t line, std::string message) { warnings_.push_back({line, std::move(message)}); }

  // Why the byte at `address` is not code though a hint said it starts some.
  std::string NotCode(std::uint16_t address) const {
    // The reasons are tried from the most definite to the least: an instruction that covers the
    // byte, a data or string hint that claims it, and only then a trial decode. The text starts
    // with a verb, so the caller puts the subject before it.
    if (hinted_.ClassAt(address) == ByteClass::kInstructionByte) {
      return "lies inside the instruction at " + Hex(hinted_.InstructionStart(address));
    }
    if (const std::optional<std::size_t> line = HintedDataLine(address)) {
      return "lies in the data of line " + std::to_string(*line);
    }
    const TrialResult trial = DecodeInSequence(hinted_, address, kLongTrial, false);
    // These three ends show nothing wrong with the bytes themselves, so the decode cannot be given
    // as the reason.
    const bool clean =
        trial.end == TrialEnd::kPathEnd || trial.end == TrialEnd::kJoinsCode || trial.end == TrialEnd::kLimit;
    if (clean) return "did not become code: a path from it was undone";
    return "did not become code: a decode from it " + TrialText(hinted_, trial);
  }

  std::optional<std::size_t> HintedDataLine(std::uint16_t address) const {
    const auto inside = [&](const FlowHints::Range& range) { return address >= range.first && address <= range.last; };
    // Data hints are searched before string hints, and the first range that holds the address
    // gives the line, even if others hold it too.
    for (std::size_t k = 0; k < hints_.flow.data.size(); ++k) {
      if (inside(hints_.flow.data[k])) return hints_.flowLines.data[k];
    }
    for (std::size_t k = 0; k < hints_.flow.strings.size(); ++k) {
      if (inside(hints_.flow.strings[k])) return hints_.flowLines.strings[k];
    }
    return std::nullopt;
  }

  // Whether the map made without the one hint that `remove` takes out of a
  // copy of the file has the same classes at [first, last].
  template <typename Remove>
  bool SameWithout(Remove remove, std::uint16_t first, std::uint16_t last) const {
    // The hint is removed from a copy, so hints_ and the indexes Run is counting with stay as they
    // are.
    HintsFile fewer = hints_;
    remove(fewer);
    // This makes a whole new map for a single hint, so the callers put their cheaper tests in
    // front of it.
    const FlowMap without = mapWith_(fewer);
    // The counter has 32 bits because `last` may be 16'FFFF: a 16-bit one would wrap to 0 and the
    // loop would not end.
    for (std::uint32_t k = first; k <= last; ++k) {
      const std::size_t offset = hinted_.Offset(static_cast<std::uint16_t>(k));
      if (without.classes[offset] != hinted_.map->classes[offset]) return false;
    }
    return true;
  }

  // With a base of 16'8000 and 16'8000 bytes the sum before the cast is 16'FFFF, the last address
  // of the image.
  std::uint16_t LastAddress() const { return static_cast<std::uint16_t>(hinted_.base + hinted_.image.size() - 1); }

  template <typename Item>
  static void Erase(std::vector<Item>& items, std::size_t k) {
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(k));
  }

  void CheckEntry(std::size_t index) {
    const HintsFile::Entry& entry = hints_.entries[index];
    const std::string what = "entry " + Hex(entry.address);
    if (hinted_.ClassAt(entry.address) != ByteClass::kInstructionStart) {
      // An entry that is not an instruction start gets this warning alone; whether it changed
      // anything is asked only when it worked.
      Warn(entry.line, what + " " + NotCode(entry.address));
    } else if (!entry.name && plain_.ClassAt(entry.address) == ByteClass::kInstructionStart &&
               SameWithout([&](HintsFile& fewer) { Erase(fewer.entries, index); }, hinted_.base, LastAddress())) {
      // The whole map: an entry found anyway may still keep other bytes from
      // being taken as code by their looks alone.
      Warn(entry.line, what + " changed nothing: the analysis finds the code there without it");
    }
  }

  // Gives at most one warning: the first place where the range is not whole instructions, or, if
  // there is none, that the hint was not needed.
  void CheckCode(std::size_t index) {
    const FlowHints::Range& range = hints_.flow.code[index];
    const std::size_t line = hints_.flowLines.code[index];
    const std::string what = "code " + RangeText(range);
    // One past the last byte, in 32 bits: for a range that ends at 16'FFFF this is 16'10000, which
    // a 16-bit value would turn into 0.
    const std::uint32_t end = std::uint32_t{range.last} + 1;
    bool same = true;
    for (std::uint32_t k = range.first; k < end; ++k) {
      same = same && plain_.ClassAt(static_cast<std::uint16_t>(k)) == hinted_.ClassAt(static_cast<std::uint16_t>(k));
    }
    std::uint32_t address = range.first;
    bool behindArguments = false;
    while (address < end) {
      const auto at = static_cast<std::uint16_t>(address);
      const ByteClass c = hinted_.ClassAt(at);
      // Data is accepted only behind an instruction that may have argument bytes. The flag is left
      // set while these are skipped, so a run of any length passes, but a range that begins with
      // data is reported.
      if (c == ByteClass::kData && behindArguments) {  // the argument bytes the hints put behind a call
        ++address;
        continue;
      }
      if (c != ByteClass::kInstructionStart) {
        // The byte starts no instruction in the map, yet it is decoded here to choose the message:
        // an undefined opcode is the reason by itself, otherwise NotCode looks for one.
        const InstructionInfo info = hinted_.Decode(at);
        std::string message = what + ": the byte at " + Hex(at) + " ";
        message += info.defined ? NotCode(at) : "is no instruction";
        return Warn(line, message);
      }
      const InstructionInfo info = hinted_.Decode(at);
      // A call or a software trap may have arguments behind it. Once the file has any `after`
      // hint, every instruction counts as one that may, because the hint is not matched to the
      // instruction here.
      behindArguments = info.flow == FlowKind::kCall || info.flow == FlowKind::kSoftwareTrap ||
                        !hints_.flow.afterAddress.empty() || !hints_.flow.afterOpcode.empty();
      const std::uint32_t next = address + info.length;
      // Ending exactly at `end` is fine. In 16'1000-16'10FF a 3-byte instruction at 16'10FD leads
      // to 16'1100 and fits; at 16'10FE it leads to 16'1101 and is reported.
      if (next > end) {
        return Warn(line, what + ": the instruction at " + Hex(at) + " runs past the range's end");
      }
      address = next;
    }
    // The range and its line are erased together, which keeps the two lists of the copy in step.
    const auto remove = [&](HintsFile& fewer) {
      Erase(fewer.flow.code, index);
      Erase(fewer.flowLines.code, index);
    };
    // Equal classes in the plain and hinted maps are not enough: this hint may be what offsets the
    // effect of another. Only a map made with all the other hints shows that it can go.
    if (same && SameWithout(remove, range.first, range.last)) {
      Warn(line, what + " changed nothing: the analysis finds that code without it");
    }
  }

  void CheckData(std::size_t index) {
    const FlowHints::Range& range = hints_.flow.data[index];
    const std::size_t line = hints_.flowLines.data[index];
    for (std::uint32_t k = range.first; k <= range.last; ++k) {
      // A byte that is code in the plain map but lies in this range is taken as a sign that the
      // hint had an effect, and the extra map is spared.
      if (plain_.IsCode(static_cast<std::uint16_t>(k))) return;
    }
    const auto remove = [&](HintsFile& fewer) {
      Erase(fewer.flow.data, index);
      Erase(fewer.flowLines.data, index);
    };
    if (!SameWithout(remove, range.first, range.last)) return;
    Warn(line, "data " + RangeText(range) + " changed nothing: the analysis shows those bytes as data without it");
  }

  std::uint16_t WordAt(std::uint16_t address) const {
    const std::size_t offset = hinted_.Offset(address);
    // The high byte comes first: 16'12 followed by 16'34 is 16'1234. Both bytes must lie in the
    // image, as nothing is checked here.
    return static_cast<std::uint16_t>(hinted_.image[offset] << 8 | hinted_.image[offset + 1]);
  }

  std::vector<TableWord> PlainWords(const FlowHints::Range& range, bool offsets, bool selfRelative,
                                    std::uint16_t base) const {
    std::vector<TableWord> words;
    // The test on k + 1 keeps the second byte of the last word inside the range.
    for (std::uint32_t k = range.first; k + 1 <= range.last; k += 2) {
      const auto address = static_cast<std::uint16_t>(k);
      const std::uint16_t value = WordAt(address);
      const std::uint16_t origin = selfRelative ? address : base;
      // The cast keeps 16 bits of the sum, so large offsets lead backwards: 16'FFFE in a
      // self-relative table at 16'2000 gives 16'1FFE.
      words.push_back({address, offsets ? static_cast<std::uint16_t>(origin + value) : value});
    }
    return words;
  }

  void CheckRecords(const FlowHints::RecordTable& records, std::size_t line) {
    std::vector<TableWord> words;
    // Takes one word from each whole record. For 16'2000-16'200B with records of 4 and the word at
    // 2, these are the words at 16'2002, 16'2006 and 16'200A; the next record would end past the
    // range.
    for (std::uint32_t k = records.range.first; k + records.every <= std::uint32_t{records.range.last} + 1;
         k += records.every) {
      const auto address = static_cast<std::uint16_t>(k + records.at);
      const std::uint16_t value = WordAt(address);
      const std::uint16_t origin = records.selfRelative ? address : records.base;
      words.push_back({address, records.offsets ? static_cast<std::uint16_t>(origin + value) : value});
    }
    const std::string what = std::string(records.offsets ? "offsets " : "pointers ") + RangeText(records.range);
    CheckWords(what, words, line);
  }

  // Each word must lead to code; the table changed nothing when the
  // analysis had it and its code without the hint.
  void CheckWords(const std::string& what, const std::vector<TableWord>& words, std::size_t line) {
    // Only the first bad word is described and the others are counted: with three bad words the
    // text ends in "(and 2 more words)".
    std::size_t wrong = 0;
    std::string first;
    bool known = true;
    for (const TableWord& word : words) {
      // Stays true only if the plain map already has each word as part of a table and an
      // instruction start at its target. Inside comes before ClassAt, since a target can be any
      // 16-bit value.
      known = known && plain_.ClassAt(word.address) == ByteClass::kWords && plain_.Inside(word.target) &&
              plain_.ClassAt(word.target) == ByteClass::kInstructionStart;
      std::string problem;
      if (!hinted_.Inside(word.target)) {
        problem = ", outside the image";
      } else if (hinted_.ClassAt(word.target) != ByteClass::kInstructionStart) {
        problem = ", which " + NotCode(word.target);
      }
      if (problem.empty()) continue;
      if (wrong++ == 0) first = "the word at " + Hex(word.address) + " leads to " + Hex(word.target) + problem;
    }
    if (wrong > 1) first += " (and " + std::to_string(wrong - 1) + " more words)";
    // A table with bad words gets this warning only; that it was already known is reported when
    // all its words lead to code.
    if (wrong > 0) return Warn(line, what + ": " + first);
    if (known) Warn(line, what + " changed nothing: the analysis finds that table and its code without it");
  }

  // Every instruction start of the hinted map that `wanted` takes.
  template <typename Wanted>
  bool AnyInstruction(Wanted wanted) const {
    // The classes are indexed by offset, so the base is added to get the address to decode. The
    // scan stops at the first match.
    for (std::size_t k = 0; k < hinted_.image.size(); ++k) {
      if (hinted_.map->classes[k] != ByteClass::kInstructionStart) continue;
      if (wanted(hinted_.Decode(static_cast<std::uint16_t>(hinted_.base + k)))) return true;
    }
    return false;
  }

  void CheckAfterOpcode(const FlowHints::ArgumentsAfterOpcode& after, std::size_t line) {
    std::string name = "opcode " + Hex(std::uint32_t{after.page} << 8 | after.opcode);
    // The reader lets only the pages 0, 16'10 and 16'11 through, so what is neither of the first
    // two is SWI3.
    if (after.opcode == kTrapOpcode) name = after.page == 0 ? "SWI" : after.page == 0x10 ? "SWI2" : "SWI3";
    const bool found = AnyInstruction(
        [&](const InstructionInfo& info) { return info.page == after.page && info.opcode == after.opcode; });
    if (!found) {
      const std::string bytes =
          after.string ? "string " + std::to_string(after.terminator) : std::to_string(after.count);
      Warn(line, "after " + name + " " + bytes + " changed nothing: no " + name + " lies in the code");
    }
  }

  void CheckAfterAddress(const FlowHints::ArgumentsAfterAddress& after, std::size_t line) {
    // The address can be looked up directly, since ReadAfter accepts only addresses inside the
    // image.
    if (hinted_.ClassAt(after.address) == ByteClass::kInstructionStart) return;
    Warn(line, "after " + Hex(after.address) + " " + std::to_string(after.count) +
                   ": no instruction starts there; it " + NotCode(after.address));
  }

  void CheckArguments(const FlowHints::RoutineArguments& arguments, std::size_t line) {
    const bool called = AnyInstruction([&](const InstructionInfo& info) {
      // Only calls with a known target are compared. A call without one does not count, even if it
      // reaches the routine when the program runs.
      return info.flow == FlowKind::kCall && info.hasTarget && info.value == arguments.routine;
    });
    if (!called) {
      Warn(line, "args " + Hex(arguments.routine) + " changed nothing: no call of " + Hex(arguments.routine) +
                     " lies in the code");
    }
  }

  const HintsFile& hints_;
  const MappedImage& hinted_;
  MappedImage plain_;
  const MapWithHints& mapWith_;
  std::vector<Warning> warnings_;
};

}  // namespace

std::string TrialText(const MappedImage& mapped, const TrialResult& trial) {
  const std::string at = Hex(trial.at);
  switch (trial.end) {
    case TrialEnd::kUndefined: {
      const std::size_t offset = mapped.Offset(trial.at);
      std::uint32_t opcode = mapped.image[offset];
      // 16'10 and 16'11 are page prefixes, so the opcode is shown with the byte behind it: 16'10
      // followed by 16'01 becomes 16'1001. If the prefix is the last byte of the image, it is
      // shown alone.
      if ((opcode == 0x10 || opcode == 0x11) && offset + 1 < mapped.image.size()) {
        opcode = opcode << 8 | mapped.image[offset + 1];
      }
      return "meets the undefined opcode " + Hex(opcode) + " at " + at;
    }
    case TrialEnd::kRunsIntoCode: {
      std::uint16_t code = trial.at;
      while (!mapped.IsCode(code)) ++code;  // the instruction at `at` overlaps code: one of its bytes is
      // `code` may be in the middle of an instruction, so its start is looked up for the message,
      // which then names both of the instructions that collide.
      return "runs out of step into the instruction at " + Hex(mapped.InstructionStart(code)) + " with the one at " +
             at;
    }
    case TrialEnd::kRunsIntoData: return "runs into the table at " + at;
    case TrialEnd::kOffImage: return "leads out of the image at " + at;
    case TrialEnd::kJoinsCode:
      return "decodes " + std::to_string(trial.instructions) + " instructions and joins the code at " + at;
    case TrialEnd::kPathEnd:
      return "decodes " + std::to_string(trial.instructions) + " instructions to the return or jump before " + at;
    // Leaves the switch for the return below, which speaks of a decode that was stopped by its
    // limit and not by the bytes.
    case TrialEnd::kLimit: break;
  }
  return "decodes " + std::to_string(trial.instructions) + " instructions cleanly";
}

std::vector<std::string> HintEffectWarnings(const HintsFile& hints, const MappedImage& hinted, const FlowMap& plain,
                                            const MapWithHints& mapWith) {
  std::vector<Warning> warnings = EffectCheck(hints, hinted, plain, mapWith).Run();
  // The checks ran by kind of hint, so their warnings are put into the order of the file here. The
  // sort is stable, so several warnings for one line keep the order in which they were found.
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const Warning& a, const Warning& b) { return a.line < b.line; });
  std::vector<std::string> texts;
  texts.reserve(warnings.size());
  for (const Warning& warning : warnings) {
    texts.push_back(hints.fileName + ":" + std::to_string(warning.line) + ": " + warning.message);
  }
  return texts;
}

}  // namespace vorndis
