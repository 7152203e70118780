// Tables found by what they hold, where no dispatch shows them: a run of
// words in what no path reached whose values, read as absolute addresses,
// lead to places that decode as code; keyword records (a name, its end, a
// word); and blocks of JMP or LBRA instructions (the jump vectors of an
// operating system). Programs keep their dispatch tables and entry vectors
// so; data seldom holds such runs.
#include <algorithm>
#include <array>

#include "flow/flow_state.h"

namespace vorndis::flow {
namespace {

constexpr std::size_t kShortestTable = 3;  // words
constexpr std::size_t kShortestUnknownTable = 5;
constexpr std::size_t kLongTable = 8;       // words  // words, when no target is code found before
constexpr std::size_t kLongestTable = 256;  // words
constexpr int kTargetPeek = 6;              // instructions a target must decode cleanly
constexpr std::size_t kJumpLength = 3;      // JMP extended, LBRA

bool WordUnknown(const Analysis& analysis, std::size_t offset) {
  return offset + 1 < analysis.marks.size() && analysis.marks[offset] == Mark::kUnknown &&
         analysis.marks[offset + 1] == Mark::kUnknown;
}

bool Printable(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

// A place a table may lead to: code found before, or unknown bytes that
// decode cleanly. The verdicts of one scan are kept by target
// (0 not yet asked, 1 code, 2 not): a scan asks of most places several times.
using Verdicts = std::vector<std::uint8_t>;

bool LeadsToCode(Analysis& analysis, Verdicts& verdicts, std::uint16_t target) {
  if (!analysis.Inside(target)) return false;
  const std::size_t offset = analysis.Offset(target);
  if (analysis.marks[offset] == Mark::kStart) return true;
  if (verdicts[offset] != 0) return verdicts[offset] == 1;
  const bool code = analysis.marks[offset] == Mark::kUnknown && analysis.mayBeCode[offset] != 0 &&
                    !analysis.readAsData[offset] && DecodesCleanly(analysis, target, kTargetPeek);
  verdicts[offset] = code ? 1 : 2;
  return code;
}

// The words from `start` on, in the run that ends at `end`, whose targets hold up.
void ReadRun(Analysis& analysis, Verdicts& verdicts, std::size_t start, std::size_t end,
             std::vector<std::uint16_t>& targets) {
  targets.clear();
  for (std::size_t word = start; word + 1 < end && targets.size() < kLongestTable; word += 2) {
    if (!WordUnknown(analysis, word)) break;
    const std::uint16_t target = analysis.WordAt(word);
    const std::size_t targetOffset = analysis.Offset(target);
    const bool intoTable = targetOffset >= start && targetOffset < word + 2;  // no routine
    if (intoTable || !LeadsToCode(analysis, verdicts, target)) break;
    targets.push_back(target);
  }
}

// What LeadsToCode asks first, without a decode beyond the first instruction.
bool MayLeadToCode(Analysis& analysis, std::uint16_t target) {
  if (!analysis.Inside(target)) return false;
  const std::size_t offset = analysis.Offset(target);
  if (analysis.marks[offset] == Mark::kStart) return true;
  return analysis.marks[offset] == Mark::kUnknown && analysis.mayBeCode[offset] != 0 && !analysis.readAsData[offset] &&
         analysis.DecodeAt(target).defined;
}

// Enough evidence: a table whose targets include code found before needs
// three words, one that leads only to what nothing reached needs five. A
// table that starts amid unknown bytes, not right behind what is known, may
// be the operands of code nothing reached yet: it needs five words and one to
// known code, or eight words.
std::size_t Needed(const Analysis& analysis, bool known, bool amidUnknown) {
  if (amidUnknown && analysis.rules.tableBoundaries) return known ? kShortestUnknownTable : kLongTable;
  return known ? kShortestTable : kShortestUnknownTable;
}

bool BehindPathEnd(const Analysis& analysis, std::uint16_t target);
bool PlacedAsRoutines(const Analysis& analysis, bool known, std::size_t behindEnds, std::size_t count);

// Text read as words: every byte printable. Images loaded between 16'2020
// and 16'7E7E hold addresses that are pairs of letters.
bool AllText(const Analysis& analysis, std::size_t start, std::size_t words) {
  const auto first = analysis.image.begin() + static_cast<std::ptrdiff_t>(start);
  return analysis.rules.textIsNoTable && std::all_of(first, first + static_cast<std::ptrdiff_t>(2 * words), Printable);
}

bool Enough(const Analysis& analysis, const std::vector<std::uint16_t>& targets, bool amidUnknown) {
  const bool known = std::any_of(targets.begin(), targets.end(), [&](std::uint16_t target) {
    return analysis.marks[analysis.Offset(target)] == Mark::kStart;
  });
  const auto behindEnds = static_cast<std::size_t>(std::count_if(
      targets.begin(), targets.end(), [&](std::uint16_t target) { return BehindPathEnd(analysis, target); }));
  return targets.size() >= Needed(analysis, known, amidUnknown) &&
         PlacedAsRoutines(analysis, known, behindEnds, targets.size());
}

// Right behind the end of a path (RTS, RTI, BRA, LBRA, JMP, a pull of PC):
// where routines start. Few places in data are.
bool BehindPathEnd(const Analysis& analysis, std::uint16_t target) {
  const std::size_t offset = analysis.Offset(target);
  if (offset < 3 || offset >= analysis.image.size()) return false;
  const auto byte = [&](std::size_t back) { return analysis.image[offset - back]; };
  const bool pullsPc = (byte(2) == 0x35 || byte(2) == 0x37) && (byte(1) & 0x80) != 0;
  return byte(1) == 0x39 || byte(1) == 0x3B || byte(2) == 0x20 || byte(2) == 0x6E || pullsPc || byte(3) == 0x7E ||
         byte(3) == 0x16;
}

struct Plausible {
  std::size_t count = 0;  // words from the start that may lead to code
  bool known = false;     // one leads to code found before
  std::size_t behindEnds = 0;
};

// The absolute words from `start` on that pass MayLeadToCode, up to the most any table needs.
Plausible PlausibleWords(Analysis& analysis, std::size_t start, std::size_t end) {
  Plausible plausible;
  for (std::size_t word = start; plausible.count < kLongTable && word + 1 < end; word += 2, ++plausible.count) {
    if (!WordUnknown(analysis, word)) break;
    const std::uint16_t target = analysis.WordAt(word);
    if (!MayLeadToCode(analysis, target)) break;
    plausible.known = plausible.known || analysis.marks[analysis.Offset(target)] == Mark::kStart;
    plausible.behindEnds += BehindPathEnd(analysis, target) ? 1 : 0;
  }
  return plausible;
}

// Routines start behind the ends of paths: a table that leads to no code
// found before needs half of its targets so placed.
bool PlacedAsRoutines(const Analysis& analysis, bool known, std::size_t behindEnds, std::size_t count) {
  return known || !analysis.rules.routinePlaces || 2 * behindEnds >= count;
}

void AcceptTable(Analysis& analysis, std::size_t start, const std::vector<std::uint16_t>& targets) {
  WordTable table;
  table.address = analysis.AddressOf(start);
  table.count = static_cast<std::uint16_t>(targets.size());
  table.codePointers = true;
  analysis.MarkRange(start, 2 * targets.size(), Mark::kWords);
  analysis.AddTable(table);
  for (std::uint16_t target : targets) analysis.AddEntry(target, EntrySource::kTable);
}

bool IsJump(const Analysis& analysis, std::size_t offset) {
  const std::uint8_t opcode = analysis.image[offset];
  return offset + kJumpLength <= analysis.image.size() && (opcode == 0x7E || opcode == 0x16);
}

std::uint16_t JumpTarget(const Analysis& analysis, std::size_t offset) {
  const std::uint16_t operand = analysis.WordAt(offset + 1);
  if (analysis.image[offset] == 0x7E) return operand;
  return static_cast<std::uint16_t>(analysis.AddressOf(offset) + kJumpLength + operand);
}

// The number of JMP or LBRA instructions in a row from `start`, each of whose
// targets in the image decodes cleanly.
std::size_t JumpBlock(Analysis& analysis, Verdicts& verdicts, std::size_t start, std::size_t end) {
  std::size_t count = 0;
  for (std::size_t k = start; k + kJumpLength <= end && IsJump(analysis, k); k += kJumpLength) {
    const std::uint16_t target = JumpTarget(analysis, k);
    if (analysis.Inside(target) && !LeadsToCode(analysis, verdicts, target)) break;
    ++count;
  }
  return count;
}

// Where the word of a keyword record starting at `k` lies: behind one
// printable character or more and the keyword's end (a zero, an EOT, or a last
// letter with its high bit set); 0 when there is no such record.
std::size_t RecordWord(const Analysis& analysis, std::size_t k, std::size_t end) {
  std::size_t text = k;
  while (text < end && Printable(analysis.image[text])) ++text;
  if (text == k || text >= end) return 0;
  const std::uint8_t last = analysis.image[text];
  const bool terminator = last == 0x00 || last == 0x04;
  const bool highBit = last >= 0xA1 && last <= 0xFE && Printable(static_cast<std::uint8_t>(last & 0x7F));
  if (!terminator && !highBit) return 0;
  return text + 2 < end ? text + 1 : 0;
}

// Keyword records (a name, its end, the address of its routine) from `k` on:
// the words of as many records in a row as lead to code.
std::vector<std::size_t> KeywordRecords(Analysis& analysis, Verdicts& verdicts, std::size_t k, std::size_t end) {
  std::vector<std::size_t> words;
  while (k < end) {
    const std::size_t word = RecordWord(analysis, k, end);
    if (word == 0 || !WordUnknown(analysis, word) || !LeadsToCode(analysis, verdicts, analysis.WordAt(word))) break;
    words.push_back(word);
    k = word + 2;
  }
  return words;
}

bool ScanRun(Analysis& analysis, Verdicts& verdicts, std::size_t begin, std::size_t end) {
  bool found = false;
  std::array<std::size_t, 2> brokenAt{};  // by the parity of the offset: where the last absolute run broke
  std::vector<std::uint16_t> targets;
  for (std::size_t k = begin; k + 2 * kShortestTable <= end;) {
    const bool recordStart = Printable(analysis.image[k]) && (k == begin || !Printable(analysis.image[k - 1]));
    if (analysis.rules.keywordRecords && recordStart) {
      const std::vector<std::size_t> words = KeywordRecords(analysis, verdicts, k, end);
      if (words.size() >= kShortestTable) {
        for (const std::size_t word : words) {
          WordTable table;
          table.address = analysis.AddressOf(word);
          table.count = 1;
          table.codePointers = true;
          analysis.MarkRange(word, 2, Mark::kWords);
          analysis.AddTable(table);
          analysis.AddEntry(analysis.WordAt(word), EntrySource::kTable);
        }
        k = words.back() + 2;
        found = true;
        continue;
      }
    }
    if (analysis.rules.jumpBlocks && IsJump(analysis, k) && JumpBlock(analysis, verdicts, k, end) >= kShortestTable) {
      const std::size_t count = JumpBlock(analysis, verdicts, k, end);
      for (std::size_t j = 0; j < count; ++j)
        analysis.AddEntry(analysis.AddressOf(k + kJumpLength * j), EntrySource::kTable);
      k += kJumpLength * count;
      found = true;
      continue;
    }
    // A table starts where its run of words starts: a later start in the run
    // is not read again, for it has fewer of the same words.
    if (k < brokenAt[k & 1]) {
      ++k;
      continue;
    }
    const Plausible plausible = PlausibleWords(analysis, k, end);
    const bool tooShort = plausible.count < Needed(analysis, plausible.known, k != begin);
    if (tooShort || !PlacedAsRoutines(analysis, plausible.known, plausible.behindEnds, plausible.count)) {
      brokenAt[k & 1] = k + 2 * std::max<std::size_t>(plausible.count, 1);
      ++k;
      continue;
    }
    ReadRun(analysis, verdicts, k, end, targets);
    brokenAt[k & 1] = k + 2 * targets.size();
    const bool accepted = Enough(analysis, targets, k != begin) && !AllText(analysis, k, targets.size());
    if (accepted) {
      AcceptTable(analysis, k, targets);
      k += 2 * targets.size();
    }
    found = found || accepted;
    if (!accepted) ++k;
  }
  return found;
}

}  // namespace

bool FindTablesByEvidence(Analysis& analysis) {
  if (!analysis.rules.evidenceTables) return false;
  bool found = false;
  Verdicts verdicts(analysis.image.size(), 0);
  for (const auto& [begin, end] : analysis.UnknownRuns()) found = ScanRun(analysis, verdicts, begin, end) || found;
  if (found) FollowWithTables(analysis);
  return found;
}

}  // namespace vorndis::flow
