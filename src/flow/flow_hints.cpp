// What the user says and the analysis cannot know: forced code and data,
// text, tables of code pointers and offsets (also one word in each record of
// a table of records), argument bytes behind instructions.
#include <algorithm>

#include "flow/flow_state.h"

namespace vorndis::flow {
namespace {

bool RangeInside(const Analysis& analysis, const FlowHints::Range& range) {
  return range.first <= range.last && analysis.Inside(range.first) && analysis.Inside(range.last);
}

void ForbidCode(Analysis& analysis, const FlowHints::Range& range) {
  for (std::size_t k = analysis.Offset(range.first); k <= analysis.Offset(range.last); ++k) analysis.mayBeCode[k] = 0;
}

// The entry a table word leads to: its value, or the address it is an offset to.
std::uint16_t WordTarget(const Analysis& analysis, const WordTable& table, std::uint16_t wordAddress) {
  const std::uint16_t value = analysis.WordAt(analysis.Offset(wordAddress));
  if (!table.offsets) return value;
  const std::uint16_t origin = table.selfRelative ? wordAddress : table.offsetBase;
  return static_cast<std::uint16_t>(origin + value);
}

void AddHintTable(Analysis& analysis, const FlowHints::Range& range, WordTable table) {
  const std::size_t words = (static_cast<std::size_t>(range.last - range.first) + 1) / 2;
  if (words == 0) return;
  table.address = range.first;
  table.count = static_cast<std::uint16_t>(words);
  analysis.MarkRange(analysis.Offset(range.first), 2 * words, Mark::kWords);
  analysis.AddTable(table);
  for (std::size_t k = 0; k < words; ++k) {
    const auto wordAddress = static_cast<std::uint16_t>(range.first + 2 * k);
    analysis.AddEntry(WordTarget(analysis, table, wordAddress), EntrySource::kTableHint);
  }
}

// Records of `every` bytes: the word at `at` of each is a table of one word,
// the rest of the record data.
void AddRecordTable(Analysis& analysis, const FlowHints::RecordTable& records) {
  if (records.every < 2 || records.at + 2 > records.every) return;
  ForbidCode(analysis, records.range);
  analysis.MarkRange(analysis.Offset(records.range.first),
                     static_cast<std::size_t>(records.range.last - records.range.first) + 1, Mark::kData);
  const std::uint32_t end = std::uint32_t{records.range.last} + 1;
  for (std::uint32_t record = records.range.first; record + records.every <= end; record += records.every) {
    FlowHints::Range word{static_cast<std::uint16_t>(record + records.at),
                          static_cast<std::uint16_t>(record + records.at + 1)};
    WordTable table;
    table.codePointers = !records.offsets;
    table.offsets = records.offsets;
    table.selfRelative = records.selfRelative;
    table.offsetBase = records.base;
    AddHintTable(analysis, word, table);
  }
}

// The bytes the hints put behind an instruction (after, args): data even
// inside a code range, which says no more than that the rest is code.
std::size_t HintedArgumentLength(const Analysis& analysis, const InstructionInfo& info, std::uint16_t address) {
  if (const std::optional<std::uint8_t> count = HintedArguments(analysis, info, address)) return *count;
  if (info.flow != FlowKind::kCall || !info.hasTarget) return 0;
  const bool hinted = std::any_of(analysis.hints.routineArguments.begin(), analysis.hints.routineArguments.end(),
                                  [&](const auto& hint) { return hint.routine == info.value; });
  const std::size_t next = analysis.Offset(address) + info.length;
  return hinted && next < analysis.image.size() ? InlineStringLength(analysis, next, info.value) : 0;
}

// A code range: its instructions in sequence from its first byte, each code
// whatever the paths find; the paths from them are followed as from branch
// targets, and from behind the last one when it goes on.
void AddCodeRange(Analysis& analysis, const FlowHints::Range& range) {
  analysis.AddEntry(range.first, EntrySource::kCodeHint);
  const std::uint32_t end = std::uint32_t{range.last} + 1;
  std::uint32_t address = range.first;
  bool goesOn = true;
  while (address < end) {
    const std::size_t offset = analysis.Offset(static_cast<std::uint16_t>(address));
    const InstructionInfo& info = analysis.DecodeAt(static_cast<std::uint16_t>(address));
    if (!info.defined || !analysis.FreeForCode(offset, info.length)) return;
    analysis.MarkRange(offset, info.length, Mark::kStart);
    analysis.isTarget[offset] = true;
    const bool leaves = info.flow == FlowKind::kBranch || info.flow == FlowKind::kCall || info.flow == FlowKind::kJump;
    if (leaves && info.hasTarget) analysis.AddTarget(info.value);
    goesOn = info.flow != FlowKind::kJump && info.flow != FlowKind::kReturn;
    address += info.length;
    const std::size_t arguments =
        HintedArgumentLength(analysis, info, static_cast<std::uint16_t>(address - info.length));
    if (arguments != 0 && analysis.FreeForCode(offset + info.length, arguments)) {
      analysis.MarkRange(offset + info.length, arguments, Mark::kData);
      address += static_cast<std::uint32_t>(arguments);
    }
  }
  if (goesOn && analysis.Inside(address)) analysis.AddTarget(static_cast<std::uint16_t>(address));
}

}  // namespace

bool ApplyHints(Analysis& analysis) {
  const FlowHints& hints = analysis.hints;
  for (const FlowHints::Range& range : hints.data) {
    if (RangeInside(analysis, range)) ForbidCode(analysis, range);
  }
  for (const FlowHints::Range& range : hints.strings) {
    if (!RangeInside(analysis, range)) continue;
    ForbidCode(analysis, range);
    analysis.MarkRange(analysis.Offset(range.first), static_cast<std::size_t>(range.last - range.first) + 1,
                       Mark::kString);
  }
  for (const FlowHints::Range& range : hints.pointers) {
    if (!RangeInside(analysis, range)) continue;
    WordTable table;
    table.codePointers = true;
    AddHintTable(analysis, range, table);
  }
  for (const FlowHints::OffsetTable& offsets : hints.offsets) {
    if (!RangeInside(analysis, offsets.range)) continue;
    WordTable table;
    table.offsets = true;
    table.selfRelative = offsets.selfRelative;
    table.offsetBase = offsets.base;
    AddHintTable(analysis, offsets.range, table);
  }
  for (const FlowHints::RecordTable& records : hints.records) {
    if (RangeInside(analysis, records.range)) AddRecordTable(analysis, records);
  }
  // Forced code is an entry like -e; tables are not: the first byte still is one without them.
  bool entries = false;
  for (const FlowHints::Range& range : hints.code) {
    if (!RangeInside(analysis, range)) continue;
    AddCodeRange(analysis, range);
    entries = true;
  }
  return entries;
}

std::optional<std::uint8_t> HintedArguments(const Analysis& analysis, const InstructionInfo& info,
                                            std::uint16_t address) {
  for (const auto& hint : analysis.hints.afterAddress) {
    if (hint.address == address) return hint.count;
  }
  for (const auto& hint : analysis.hints.afterOpcode) {
    if (hint.page != info.page || hint.opcode != info.opcode) continue;
    if (!hint.string) return hint.count;
    // The string runs to its terminator, which must come within a count's reach.
    const std::size_t next = analysis.Offset(address) + info.length;
    constexpr std::size_t kLongest = 255;
    for (std::size_t k = next; k < analysis.image.size() && k - next < kLongest; ++k) {
      if (analysis.image[k] == hint.terminator) return static_cast<std::uint8_t>(k - next + 1);
    }
    return std::uint8_t{0};
  }
  return std::nullopt;
}

}  // namespace vorndis::flow
