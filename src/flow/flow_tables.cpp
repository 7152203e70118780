// Jump tables: the code loads a table into an index register and jumps or
// calls through it (JMP [B,X], JSR [A,X]), or adds a 16-bit offset from a
// table to its address (position-independent code: JMP D,X). The table runs
// as long as its words lead to places that decode as code, or as far as a
// compare before the dispatch allows.
#include <algorithm>

#include "flow/flow_state.h"

namespace vorndis::flow {
namespace {

constexpr std::size_t kLongestTable = 256;  // words
constexpr int kTargetPeek = 6;              // instructions a target must decode cleanly

struct TableReading {
  std::vector<std::uint16_t> targets;
};

// The target of word `k` of a site's table, by its kind.
std::uint16_t TargetOf(const Analysis& analysis, const DispatchSite& site, bool selfRelative, std::size_t k) {
  const std::uint16_t wordAddress = static_cast<std::uint16_t>(site.table + 2 * k);
  const std::uint16_t value = analysis.WordAt(analysis.Offset(wordAddress));
  if (!site.offsets) return value;
  return static_cast<std::uint16_t>((selfRelative ? wordAddress : site.table) + value);
}

bool WordFree(const Analysis& analysis, std::uint16_t address, bool mayStartObject) {
  if (!analysis.Inside(address) || !analysis.Inside(address + 1U)) return false;
  const std::size_t offset = analysis.Offset(address);
  for (std::size_t k = offset; k < offset + 2; ++k) {
    if (analysis.marks[k] != Mark::kUnknown && analysis.marks[k] != Mark::kWords) return false;
  }
  // Another object referred to by the code starts here: the table ended before it.
  return mayStartObject || !(analysis.isTarget[offset] || analysis.dataReference[offset]);
}

bool LooksLikeCode(Analysis& analysis, std::uint16_t target) {
  if (!analysis.Inside(target)) return false;
  const std::size_t offset = analysis.Offset(target);
  if (analysis.marks[offset] == Mark::kStart) return true;
  return analysis.marks[offset] == Mark::kUnknown && analysis.mayBeCode[offset] != 0 &&
         DecodesCleanly(analysis, target, kTargetPeek);
}

TableReading ReadTable(Analysis& analysis, const DispatchSite& site, bool selfRelative) {
  TableReading reading;
  const std::size_t limit = site.bound != 0 ? std::min<std::size_t>(site.bound, kLongestTable) : kLongestTable;
  for (std::size_t k = 0; k < limit; ++k) {
    const std::uint16_t wordAddress = static_cast<std::uint16_t>(site.table + 2 * k);
    if (!WordFree(analysis, wordAddress, k == 0 || site.bound != 0)) break;
    const std::uint16_t target = TargetOf(analysis, site, selfRelative, k);
    if (!LooksLikeCode(analysis, target)) break;
    reading.targets.push_back(target);
  }
  return reading;
}

bool Resolve(Analysis& analysis, const DispatchSite& site) {
  bool selfRelative = site.selfRelative;
  TableReading reading = ReadTable(analysis, site, selfRelative);
  if (site.offsets && !site.knownVariant) {
    TableReading other = ReadTable(analysis, site, !selfRelative);
    if (other.targets.size() > reading.targets.size()) {
      reading = std::move(other);
      selfRelative = !selfRelative;
    }
  }
  if (reading.targets.empty()) return false;
  WordTable table;
  table.address = site.table;
  table.count = static_cast<std::uint16_t>(reading.targets.size());
  table.codePointers = !site.offsets;
  table.offsets = site.offsets;
  table.selfRelative = site.offsets && selfRelative;
  table.offsetBase = site.offsets && !selfRelative ? site.table : 0;
  analysis.MarkRange(analysis.Offset(site.table), 2 * reading.targets.size(), Mark::kWords);
  analysis.AddTable(table);
  for (std::uint16_t target : reading.targets) analysis.AddEntry(target, EntrySource::kTable);
  return true;
}

}  // namespace

bool ResolveDispatchTables(Analysis& analysis) {
  std::vector<DispatchSite> sites;
  sites.swap(analysis.dispatchSites);
  if (!analysis.rules.dispatchTables) return false;
  bool found = false;
  for (const DispatchSite& site : sites) found = Resolve(analysis, site) || found;
  return found;
}

}  // namespace vorndis::flow
