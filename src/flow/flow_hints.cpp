// What the user says and the analysis cannot know: forced code and data,
// tables of code pointers and offsets, argument bytes behind instructions.
#include "flow/flow_state.h"

namespace vorndis::flow {
namespace {

bool RangeInside(const Analysis& analysis, const FlowHints::Range& range) {
  return range.first <= range.last && analysis.Inside(range.first) && analysis.Inside(range.last);
}

void AddHintTable(Analysis& analysis, const FlowHints::Range& range, WordTable table) {
  const std::size_t words = (static_cast<std::size_t>(range.last - range.first) + 1) / 2;
  if (words == 0) return;
  table.address = range.first;
  table.count = static_cast<std::uint16_t>(words);
  analysis.MarkRange(analysis.Offset(range.first), 2 * words, Mark::kWords);
  analysis.AddTable(table);
  for (std::size_t k = 0; k < words; ++k) {
    const std::uint16_t wordAddress = static_cast<std::uint16_t>(range.first + 2 * k);
    const std::uint16_t value = analysis.WordAt(analysis.Offset(wordAddress));
    const std::uint16_t origin = table.selfRelative ? wordAddress : table.offsetBase;
    analysis.AddEntry(table.offsets ? static_cast<std::uint16_t>(origin + value) : value, EntrySource::kGiven);
  }
}

}  // namespace

bool ApplyHints(Analysis& analysis) {
  const FlowHints& hints = analysis.hints;
  for (const FlowHints::Range& range : hints.data) {
    if (!RangeInside(analysis, range)) continue;
    for (std::size_t k = analysis.Offset(range.first); k <= analysis.Offset(range.last); ++k) analysis.mayBeCode[k] = 0;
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
  // Forced code is an entry like -e; tables are not: the first byte still is one without them.
  bool entries = false;
  for (const FlowHints::Range& range : hints.code) {
    if (!RangeInside(analysis, range)) continue;
    analysis.AddEntry(range.first, EntrySource::kGiven);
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
    if (hint.page == info.page && hint.opcode == info.opcode) return hint.count;
  }
  return std::nullopt;
}

}  // namespace vorndis::flow
