/*
 * Turns the finished flow map into lines of text for the user, and changes nothing in it. Each cut
 * path becomes one sentence: where the path began, why it stopped, and a hint to try, picked from
 * what stands just before the cut. The summary puts byte counts, entries and tables around those
 * same sentences, so both outputs word a cut alike.
 */
#include "flow/flow_report.h"

#include <array>
#include <cstdio>

namespace vorndis {
namespace {

std::string Hex(std::uint16_t value) {
  std::array<char, 8> digits{};
  std::snprintf(digits.data(), digits.size(), "%X", static_cast<unsigned>(value));
  return std::string("16'") + digits.data();
}

std::string CauseText(const CutPath& cut) {
  switch (cut.cause) {
    case CutCause::kUndefined: return "an undefined instruction at " + Hex(cut.place);
    case CutCause::kLeavesImage: return "the image ends within the instruction at " + Hex(cut.place);
    case CutCause::kNotCode: return "fill or bytes that are never code at " + Hex(cut.place);
    // Leaves the switch for the return below, which thus also covers a value outside the
    // enumeration.
    case CutCause::kOverlap: break;
  }
  return "the instruction at " + Hex(cut.place) + " overlaps what is known";
}

std::string TrapName(std::uint8_t page) { return page == 0 ? "SWI" : page == 0x10 ? "SWI2" : "SWI3"; }

// Where the path stands, and the hint line that says what follows it.
std::string Settlement(const CutPath& cut) {
  // Nothing stands before the cut, so `cutAfter` holds no address to use; the suggested range is
  // the entry's single byte.
  if (!cut.cutAfterInstruction) return "; not code? (data " + Hex(cut.entry) + "-" + Hex(cut.entry) + ")";
  // Counted from the first byte of the last good instruction, not from its end: a call at 16'1000
  // and a cut at 16'1003 give 3. The cast keeps the difference in 16 bits.
  const std::string distance = std::to_string(static_cast<std::uint16_t>(cut.place - cut.cutAfter));
  const std::string bytes = distance == "1" ? " byte" : " bytes";
  // Tested before the call, since `afterCall` is also set for a software interrupt.
  if (cut.afterTrap) {
    return ", " + distance + bytes + " after the " + TrapName(cut.trapPage) + " at " + Hex(cut.cutAfter) +
           "; arguments behind it? (after " + TrapName(cut.trapPage) + " N)";
  }
  // With a known target the hint names the routine; otherwise it names the one place, as below.
  if (cut.afterCall && cut.callTargetKnown) {
    return ", " + distance + bytes + " after the call of " + Hex(cut.callTarget) + " at " + Hex(cut.cutAfter) +
           "; arguments behind that call? (args " + Hex(cut.callTarget) + " N)";
  }
  const std::string what = cut.afterCall ? "the call" : "the instruction";
  return ", " + distance + bytes + " after " + what + " at " + Hex(cut.cutAfter) + "; data behind it? (after " +
         Hex(cut.cutAfter) + " N)";
}

const char* SourceText(EntrySource source) {
  switch (source) {
    case EntrySource::kVector: return "a vector";
    case EntrySource::kGiven: return "given";
    case EntrySource::kCodeHint: return "a code hint";
    case EntrySource::kTableHint: return "a table hint";
    case EntrySource::kFirstByte: return "the first byte";
    case EntrySource::kTable: return "a table";
    case EntrySource::kPointer: return "a pointer";
    case EntrySource::kEvidence: break;
  }
  return "evidence alone";
}

std::string TableText(const WordTable& table) {
  const char* kind = table.codePointers ? " code pointers" : table.offsets ? " offsets to code" : " words";
  return "table at " + Hex(table.address) + ": " + std::to_string(table.count) + kind;
}

}  // namespace

std::vector<std::string> CutWarnings(const FlowMap& map) {
  std::vector<std::string> lines;
  for (const CutPath& cut : map.cuts)
    lines.push_back("entry " + Hex(cut.entry) + ": " + CauseText(cut) + Settlement(cut));
  return lines;
}

std::vector<std::string> FlowSummary(const FlowMap& map) {
  // One slot per ByteClass, indexed by its value: a further class needs a larger array, and a new
  // order needs other indices below. Plain data (slot 2) shows only within the data total.
  std::array<std::size_t, 6> counts{};
  for (const ByteClass kind : map.classes) ++counts[static_cast<std::size_t>(kind)];
  const std::size_t code = counts[0] + counts[1];
  std::vector<std::string> lines;
  lines.push_back("Flow analysis: " + std::to_string(code) + " code bytes, " +
                  std::to_string(map.classes.size() - code) + " data bytes (" + std::to_string(counts[3]) +
                  " in words, " + std::to_string(counts[4]) + " in strings, " + std::to_string(counts[5]) + " fill)");
  lines.push_back("Entries: " + std::to_string(map.entries.size()));
  for (const EntryRecord& entry : map.entries)
    lines.push_back("  " + Hex(entry.address) + " from " + SourceText(entry.source));
  lines.push_back("Paths cut: " + std::to_string(map.cuts.size()));
  for (const std::string& warning : CutWarnings(map)) lines.push_back("  " + warning);
  lines.push_back("Tables: " + std::to_string(map.tables.size()));
  for (const WordTable& table : map.tables) lines.push_back("  " + TableText(table));
  return lines;
}

}  // namespace vorndis
