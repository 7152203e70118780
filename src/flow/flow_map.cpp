// The analysis as a whole: entries, following, tables, the hybrid, data.
#include "flow/flow_map.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "flow/flow_state.h"

namespace vorndis {
namespace flow {

namespace {

constexpr std::size_t kShortestFill = 6;  // bytes of 00 or FF in a row
constexpr int kEvidenceRounds = 1;        // tables found, then the code they lead to, then again

// Runs of zero or FF bytes are the fill of unused room (an erased EPROM
// holds FF) and never code: a path into them would decode NEG <$00 or
// STU $FFFF over and over.
void MarkFill(std::span<const std::uint8_t> image, std::vector<std::uint8_t>& mayBeCode) {
  for (std::size_t k = 0; k < image.size();) {
    std::size_t end = k + 1;
    while (end < image.size() && image[end] == image[k]) ++end;
    const bool fillByte = image[k] == 0x00 || image[k] == 0xFF;
    if (fillByte && end - k >= kShortestFill)
      std::fill(mayBeCode.begin() + static_cast<std::ptrdiff_t>(k),
                mayBeCode.begin() + static_cast<std::ptrdiff_t>(end), 0);
    k = end;
  }
}

}  // namespace

SharedImage::SharedImage(const FlowInput& input)
    : instructions(input.image, input.base), mayBeCode(input.image.size(), 1) {
  const std::size_t given = std::min(input.mayBeCode.size(), mayBeCode.size());
  auto bit = input.mayBeCode.begin();
  for (std::size_t k = 0; k < given; ++k, ++bit) {
    if (!*bit) mayBeCode[k] = 0;
  }
  if (input.rules.fillIsData) MarkFill(input.image, mayBeCode);
}

Analysis::Analysis(const FlowInput& input, SharedImage& shared)
    : image(input.image),
      base(input.base),
      mayBeCode(shared.mayBeCode),
      marks(input.image.size(), Mark::kUnknown),
      isTarget(input.image.size(), false),
      failedStart(input.image.size(), false),
      dataReference(input.image.size(), false),
      failedTrial(input.image.size(), false),
      readAsData(input.image.size(), false),
      installed(input.image.size(), false),
      trusted(input.image.size(), false),
      recorded(input.image.size(), false),
      routineEntry(input.image.size(), false),
      votedArguments(std::size_t{1} << 16, 0),
      routineArguments(std::size_t{1} << 16, Arguments::kNotStudied),
      hints(input.hints),
      rules(input.rules),
      instructions(shared.instructions) {}

namespace {

// The first position at or after `from` whose mark is unknown (`unknown`) or
// is not; the end of `marks` when there is none. The image is mostly code or
// mostly unknown by the time this is asked: eight marks are looked at at once.
std::size_t NextMark(const std::vector<Mark>& marks, std::size_t from, bool unknown) {
  static_assert(static_cast<int>(Mark::kUnknown) == 0 && sizeof(Mark) == 1);
  constexpr std::uint64_t kOnes = 0x0101010101010101U, kHighs = 0x8080808080808080U;
  std::size_t k = from;
  for (; k + 8 <= marks.size(); k += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, marks.data() + k, sizeof word);
    const bool anyUnknown = ((word - kOnes) & ~word & kHighs) != 0;  // a zero byte
    if (unknown ? anyUnknown : word != 0) break;
  }
  while (k < marks.size() && (marks[k] == Mark::kUnknown) != unknown) ++k;
  return k;
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> Analysis::UnknownRuns() const {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t k = NextMark(marks, 0, true); k < marks.size();) {
    const std::size_t end = NextMark(marks, k, false);
    runs.emplace_back(k, end);
    k = NextMark(marks, end, true);
  }
  return runs;
}

void Analysis::AddEntry(std::uint16_t address, EntrySource source) {
  if (!Inside(address)) return;
  const std::size_t offset = Offset(address);
  const bool trustedSource = source == EntrySource::kVector || source == EntrySource::kGiven ||
                             source == EntrySource::kCodeHint || source == EntrySource::kTableHint;
  if (trustedSource && rules.trustedEntries) trusted[offset] = true;
  if (!recorded[offset]) entryRecords.push_back({address, source});
  recorded[offset] = true;
  routineEntry[offset] = true;
  isTarget[offset] = true;
  worklist.push_back(address);
  entryPoints.push_back(address);
}

void Analysis::AddTarget(std::uint16_t address) {
  if (!Inside(address)) return;
  isTarget[Offset(address)] = true;
  worklist.push_back(address);
}

void Analysis::AddTable(const WordTable& table) {
  for (WordTable& known : tables) {
    if (known.address == table.address) {
      if (table.count > known.count) known = table;
      return;
    }
  }
  tables.push_back(table);
}

void FollowWithTables(Analysis& analysis) {
  // While following, entries come only from JMP [addr] pointers; then from tables.
  bool tables = false;
  do {
    FollowAll(analysis);
    tables = ResolveDispatchTables(analysis);
  } while (tables);
}

namespace {

constexpr std::uint16_t kVectorTable = 0xFFF2;
constexpr int kVectorCount = 7;

// The vectors, RESET first: entries, and the table itself data.
bool AddVectorEntries(Analysis& analysis) {
  if (!analysis.Inside(kVectorTable) || !analysis.Inside(0xFFFFU)) return false;
  const std::size_t offset = analysis.Offset(kVectorTable);
  analysis.MarkRange(offset, std::size_t{2} * kVectorCount, Mark::kWords);
  WordTable table;
  table.address = kVectorTable;
  table.count = kVectorCount;
  table.codePointers = true;
  analysis.AddTable(table);
  bool any = false;
  for (int k = 0; k < kVectorCount; ++k) {  // the work list is a stack: RESET, pushed last, goes first
    const std::uint16_t value = analysis.WordAt(offset + 2 * static_cast<std::size_t>(k));
    if (analysis.Inside(value)) {
      analysis.AddEntry(value, EntrySource::kVector);
      any = true;
    }
  }
  return any;
}

void AddEntries(Analysis& analysis, const FlowInput& input, bool hintedEntries) {
  bool any = AddVectorEntries(analysis) || hintedEntries;
  for (auto it = input.entries.rbegin(); it != input.entries.rend(); ++it) {
    if (analysis.Inside(*it)) {
      analysis.AddEntry(*it, EntrySource::kGiven);
      any = true;
    }
  }
  if (!any && !analysis.image.empty()) analysis.AddEntry(analysis.base, EntrySource::kFirstByte);
}

void Run(Analysis& analysis, const FlowInput& input) {
  const bool hintedEntries = ApplyHints(analysis);
  AddEntries(analysis, input, hintedEntries);
  FollowWithTables(analysis);
}

FlowMap ToMap(const Analysis& analysis) {
  static constexpr std::array<ByteClass, 7> kClassOf{ByteClass::kData,
                                                     ByteClass::kInstructionStart,
                                                     ByteClass::kInstructionByte,
                                                     ByteClass::kData,
                                                     ByteClass::kWords,
                                                     ByteClass::kString,
                                                     ByteClass::kFill};
  FlowMap map;
  map.classes.resize(analysis.marks.size());
  std::transform(analysis.marks.begin(), analysis.marks.end(), map.classes.begin(),
                 [](Mark mark) { return kClassOf[static_cast<std::size_t>(mark)]; });
  map.entryPoints = analysis.entryPoints;
  std::sort(map.entryPoints.begin(), map.entryPoints.end());
  map.entryPoints.erase(std::unique(map.entryPoints.begin(), map.entryPoints.end()), map.entryPoints.end());
  for (const FlowHints::Range& range : analysis.hints.strings) map.texts.push_back(range);
  std::sort(map.texts.begin(), map.texts.end(),
            [](const FlowHints::Range& a, const FlowHints::Range& b) { return a.first < b.first; });
  map.failedStart = analysis.failedStart;
  map.tables = analysis.tables;
  map.entries = analysis.entryRecords;
  map.cuts = analysis.cuts;
  std::sort(map.tables.begin(), map.tables.end(),
            [](const WordTable& a, const WordTable& b) { return a.address < b.address; });
  return map;
}

}  // namespace
}  // namespace flow

FlowMap AnalyzeFlow(const FlowInput& input) {
  flow::SharedImage shared(input);
  flow::Analysis first(input, shared);
  flow::Run(first, input);
  flow::Analysis* result = &first;
  std::optional<flow::Analysis> second;
  if (flow::DecideTrapArguments(first)) {
    // The software interrupts take arguments: follow again, skipping them.
    second.emplace(input, shared);
    second->trapArguments = first.trapArguments;
    second->votedArguments = first.votedArguments;
    flow::Run(*second, input);
    result = &*second;
  }
  flow::AcceptLikelyCode(*result);
  for (int round = 0; round < flow::kEvidenceRounds && flow::FindTablesByEvidence(*result); ++round)
    flow::AcceptLikelyCode(*result);
  flow::ClassifyData(*result);
  return flow::ToMap(*result);
}

}  // namespace vorndis
