/*
 * Turns one line of a hints file into entries of the HintsFile being built. ReadDirective takes
 * the leading word, finds its row in a table, splits the rest into fields, checks how many there
 * are and calls the row's reader. Readers check values against the image and against what earlier
 * lines left in the HintsReading, then append to its file. Each list in `flow` that is filled here
 * has a list of line numbers in `flowLines`, and the two must grow together, since an index into
 * one is used on the other. The caller sets `reading.line` before each call, and a bad line ends
 * in a LineFault.
 */
#include "hints/hint_directives.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vorndis::hints {

namespace {

using Fields = std::vector<std::string_view>;

// The count is kept in one byte, so a larger limit would be cut off by the cast in
// ReadArgumentCount.
constexpr std::uint8_t kLongestArguments = 255;
constexpr std::uint8_t kHighestByte = 0xFF;
constexpr std::uint32_t kOpcodeKeyMark = 0x10000;  // sets the opcodes of `after` apart from its addresses
constexpr std::uint8_t kPage2 = 0x10;
constexpr std::uint8_t kPage3 = 0x11;
constexpr std::uint8_t kSoftwareInterrupt = 0x3F;

// Page 0 means an opcode without a prefix byte. ReadOpcodeNumber returns this type too, with an
// empty name, so code that takes one must not rely on `name`.
struct NamedOpcode {
  std::string_view name;
  std::uint8_t page;
  std::uint8_t opcode;
};
constexpr std::array<NamedOpcode, 3> kNamedOpcodes{{
    {"SWI", 0, kSoftwareInterrupt},
    {"SWI2", kPage2, kSoftwareInterrupt},
    {"SWI3", kPage3, kSoftwareInterrupt},
}};
constexpr std::string_view kOpcodeWord = "opcode";
constexpr std::string_view kStringWord = "string";
constexpr std::string_view kSelfRelativeBase = "*";

[[noreturn]] void Fault(std::string message) { throw LineFault{std::move(message)}; }

// Both ends belong to a range, hence `<=`: 16'1000-16'10FF and 16'10FF-16'1200 share the byte
// 16'10FF and overlap, while a second range from 16'1100 would not.
bool Overlap(FlowHints::Range a, FlowHints::Range b) { return a.first <= b.last && b.first <= a.last; }

// A code range must not share a byte with a data range, in either order.
void CheckNoOverlap(const std::vector<LinedRange>& others, FlowHints::Range range, std::string_view kind,
                    std::string_view otherKind) {
  // The ranges stand in the order their lines were read, so the message names the earliest line
  // that conflicts.
  for (const LinedRange& other : others) {
    if (Overlap(range, other.range)) {
      Fault("the " + std::string(kind) + " range " + RangeText(range) + " overlaps the " + std::string(otherKind) +
            " range " + RangeText(other.range) + " at line " + std::to_string(other.line));
    }
  }
}

void ReadEntry(HintsReading& reading, const Fields& fields) {
  const std::uint16_t address = ReadInsideAddress(fields[0], reading.image);
  // The key is taken before the name is added, so a second entry at an address is reported as a
  // repeated entry, whatever name it carries.
  TakeOnce(reading, {HintKind::entry, address}, "the entry " + Hex(address) + " is");
  HintsFile::Entry entry{address, std::nullopt, reading.line};
  if (fields.size() > 1) {
    reading.names.Add(address, fields[1], reading.line);
    entry.name = std::string(fields[1]);
  }
  reading.file.entries.push_back(std::move(entry));
}

// Only earlier lines can be checked here. ReadRangeBesideCode makes the mirrored check against the
// code ranges, so a conflict is found whichever line comes first. Two code ranges may overlap each
// other.
void ReadCode(HintsReading& reading, const Fields& fields) {
  const FlowHints::Range range = ReadInsideRange(fields[0], reading.image);
  CheckNoOverlap(reading.dataRanges, range, "code", "data");
  CheckNoOverlap(reading.stringRanges, range, "code", "string");
  // The range is kept twice: in codeRanges with its line, for the checks of later data and string
  // lines, and in the flow hints, whose line goes into flowLines.
  reading.codeRanges.push_back({range, reading.line});
  reading.file.flow.code.push_back(range);
  reading.file.flowLines.code.push_back(reading.line);
}

// A range of bytes that are not code ("data", "string"): never over a code
// range; kept with its line for the checks of later ranges and the reports.
void ReadRangeBesideCode(HintsReading& reading, const Fields& fields, std::string_view kind,
                         std::vector<LinedRange>& kept, std::vector<FlowHints::Range>& ranges,
                         std::vector<std::size_t>& lines) {
  const FlowHints::Range range = ReadInsideRange(fields[0], reading.image);
  // Only code ranges are looked at, so a data range and a string range may cover the same bytes.
  CheckNoOverlap(reading.codeRanges, range, kind, "code");
  kept.push_back({range, reading.line});
  ranges.push_back(range);
  lines.push_back(reading.line);
}

void ReadData(HintsReading& reading, const Fields& fields) {
  ReadRangeBesideCode(reading, fields, "data", reading.dataRanges, reading.file.flow.data, reading.file.flowLines.data);
}

void ReadString(HintsReading& reading, const Fields& fields) {
  ReadRangeBesideCode(reading, fields, "string", reading.stringRanges, reading.file.flow.strings,
                      reading.file.flowLines.strings);
}

// A words range is not compared with the code, data or string ranges and is not added to them, so
// it can lie over any of those.
void ReadWords(HintsReading& reading, const Fields& fields) {
  reading.file.words.push_back(ReadInsideWordRange(fields[0], reading.image));
}

constexpr std::string_view kEveryWord = "every";
constexpr std::string_view kAtWord = "at";
constexpr std::uint32_t kLongestRecord = 255;

// "every N at K" behind the range: records of N bytes, the word at byte K.
FlowHints::RecordTable ReadRecords(const HintsReading& reading, std::string_view rangeText, const Fields& words,
                                   std::string_view usage) {
  // The size is tested first, which keeps the indexes below in bounds: the callers pass whatever
  // follows the range, from one to four fields.
  if (words.size() != 4 || !SameWordIgnoringCase(words[0], kEveryWord) || !SameWordIgnoringCase(words[2], kAtWord)) {
    Fault(std::string(usage) + ": the records are given as every N at K");
  }
  FlowHints::RecordTable records;
  records.range = ReadInsideRange(rangeText, reading.image);
  records.every = static_cast<std::uint8_t>(ReadNumber(words[1], "the record length", 2, kLongestRecord));
  // The word takes the bytes K and K + 1, and both must lie in the record, so K ends at N - 2.
  // With N = 4, K may be 0, 1 or 2. The lowest N of 2 keeps this limit from going below zero.
  records.at = static_cast<std::uint8_t>(ReadNumber(words[3], "the word's place", 0, records.every - 2U));
  // The last address is part of the range, hence the 1, and 32 bits hold even the 65536 bytes of
  // 16'0000-16'FFFF. For example 16'2000-16'200B holds 12 bytes: three records of 4, but with
  // records of 5 two bytes are left over and the line fails.
  const std::uint32_t bytes = records.range.last - records.range.first + 1U;
  if (bytes % records.every != 0) {
    Fault("the range " + RangeText(records.range) + " holds " + std::to_string(bytes) +
          " bytes, not whole records of " + std::to_string(records.every));
  }
  // The fields that tell offsets from pointers are not set here. ReadPointers stores the result as
  // it is; ReadOffsets fills them in first.
  return records;
}

void ReadPointers(HintsReading& reading, const Fields& fields) {
  // A range alone is a table of words without gaps and goes to `pointers`. With more fields the
  // line describes records, which are kept in a list shared with ReadOffsets.
  if (fields.size() == 1) {
    reading.file.flow.pointers.push_back(ReadInsideWordRange(fields[0], reading.image));
    reading.file.flowLines.pointers.push_back(reading.line);
    return;
  }
  reading.file.flow.records.push_back(
      ReadRecords(reading, fields[0], Fields(fields.begin() + 1, fields.end()), "pointers RANGE every N at K"));
  reading.file.flowLines.records.push_back(reading.line);
}

void ReadOffsets(HintsReading& reading, const Fields& fields) {
  // With `*` each offset counts from the address of its own word, and the 0 stored as the base is
  // not used. Otherwise the base is read like a label's address, so it need not lie in the image.
  const bool selfRelative = fields[1] == kSelfRelativeBase;
  const std::uint16_t base = selfRelative ? 0 : ReadAddress(fields[1], "the base");
  if (fields.size() == 2) {
    FlowHints::OffsetTable table;
    table.range = ReadInsideWordRange(fields[0], reading.image);
    table.selfRelative = selfRelative;
    table.base = base;
    reading.file.flow.offsets.push_back(table);
    reading.file.flowLines.offsets.push_back(reading.line);
    return;
  }
  FlowHints::RecordTable records =
      ReadRecords(reading, fields[0], Fields(fields.begin() + 2, fields.end()), "offsets RANGE BASE every N at K");
  records.offsets = true;
  records.selfRelative = selfRelative;
  records.base = base;
  reading.file.flow.records.push_back(records);
  reading.file.flowLines.records.push_back(reading.line);
}

std::uint8_t ReadArgumentCount(std::string_view text) {
  return static_cast<std::uint8_t>(ReadNumber(text, "the count", 1, kLongestArguments));
}

// SWI, SWI2 or SWI3 in any case, or nothing.
std::optional<NamedOpcode> FindNamedOpcode(std::string_view text) {
  const auto* named = std::find_if(kNamedOpcodes.begin(), kNamedOpcodes.end(),
                                   [&](const NamedOpcode& each) { return SameWordIgnoringCase(each.name, text); });
  // No match is not an error: ReadAfter then goes on to read the field as an address.
  if (named == kNamedOpcodes.end()) return std::nullopt;
  return *named;
}

// An opcode as a number: OP on page 1, 10OP or 11OP on the pages 2 and 3.
NamedOpcode ReadOpcodeNumber(std::string_view text) {
  const std::uint32_t value = ReadNumber(text, "the opcode", 0, 0xFFFF);
  // The high byte is the page and the low byte the opcode: 16'103F gives page 16'10 and opcode
  // 16'3F, the same pair as SWI2 in the table, while 16'3F gives page 0. A value such as 16'123F
  // has a page that does not exist and fails.
  const auto page = static_cast<std::uint8_t>(value >> 8);
  const auto opcode = static_cast<std::uint8_t>(value & 0xFF);
  if (page != 0 && page != kPage2 && page != kPage3) {
    Fault(Hex(value) + " is not an opcode: 16'00-16'FF, 16'1000-16'10FF or 16'1100-16'11FF");
  }
  // Caught on each page: 16'10 by itself passes the page test as page 0, and 16'1011 as page
  // 16'10, but neither ends in an opcode.
  if (opcode == kPage2 || opcode == kPage3) Fault(Hex(value) + " is a page prefix, not an opcode");
  return {{}, page, opcode};
}

// The bytes behind an opcode: N, or "string TERM".
void AddAfterOpcode(HintsReading& reading, NamedOpcode opcode, const Fields& bytes) {
  // Putting page and opcode back together gives one number per opcode, however it was written.
  // SWI2 and "opcode 16'103F" both become 16'103F, so the second of two such lines is refused.
  // With the mark the key is 16'1103F, which no 16-bit address can equal, so a hint for the
  // instruction at address 16'103F stays separate.
  const std::uint32_t code = static_cast<std::uint32_t>(opcode.page) << 8 | opcode.opcode;
  TakeOnce(reading, {HintKind::after, kOpcodeKeyMark | code}, "the bytes after the opcode " + Hex(code) + " are");
  // The count stays 0 in the string form. A count that was given is at least 1, so the two forms
  // cannot be mixed up.
  FlowHints::ArgumentsAfterOpcode after{opcode.page, opcode.opcode, 0, false, 0};
  // ReadAfter passes one or two fields, never none, so bytes[0] exists in each branch.
  if (bytes.size() == 1) {
    after.count = ReadArgumentCount(bytes[0]);
  } else if (bytes.size() == 2 && SameWordIgnoringCase(bytes[0], kStringWord)) {
    after.string = true;
    after.terminator = static_cast<std::uint8_t>(ReadNumber(bytes[1], "the terminator", 0, kHighestByte));
  } else {
    Fault("after SWI|SWI2|SWI3 N or after SWI|SWI2|SWI3 string TERM: " + Shown(bytes[0]) +
          " stands where N or the word string belongs");
  }
  reading.file.flow.afterOpcode.push_back(after);
  reading.file.flowLines.afterOpcode.push_back(reading.line);
}

void ReadAfter(HintsReading& reading, const Fields& fields) {
  const bool numberedOpcode = SameWordIgnoringCase(fields[0], kOpcodeWord);
  const std::optional<NamedOpcode> named = FindNamedOpcode(fields[0]);
  // The opcode takes two fields when the word "opcode" comes first, otherwise one. For "opcode
  // 16'3F string 0" that makes 2, then 2 more for the string form, and the 4 fields fit. "opcode
  // 5" has 2 fields where 3 are needed and fails. An ADDR followed by "string" fails as well,
  // since the string form is kept for opcodes.
  const std::size_t opcodeFields = numberedOpcode ? 2 : 1;
  const bool string = fields.size() > opcodeFields && SameWordIgnoringCase(fields[opcodeFields], kStringWord);
  const bool fits = fields.size() == opcodeFields + (string ? 2 : 1) && (!string || numberedOpcode || named);
  if (!fits) {
    Fault("after SWI|SWI2|SWI3 N, after opcode OPCODE N or after ADDR N: " + std::to_string(fields.size()) +
          " fields do not make one");
  }
  if (numberedOpcode) {
    return AddAfterOpcode(reading, ReadOpcodeNumber(fields[1]), Fields(fields.begin() + 2, fields.end()));
  }
  if (named) return AddAfterOpcode(reading, *named, Fields(fields.begin() + 1, fields.end()));
  // Neither the word "opcode" nor a known name came first, so the field must be an address in the
  // image. The test above has made sure that exactly one field follows it.
  const std::uint16_t address = ReadInsideAddress(fields[0], reading.image);
  TakeOnce(reading, {HintKind::after, address}, "the bytes after the instruction at " + Hex(address) + " are");
  reading.file.flow.afterAddress.push_back({address, ReadArgumentCount(fields[1])});
  reading.file.flowLines.afterAddress.push_back(reading.line);
}

void ReadArgs(HintsReading& reading, const Fields& fields) {
  PendingArguments pending{std::string(fields[0]), {}, reading.line};
  if (fields.size() == 2) {
    pending.arguments.count = ReadArgumentCount(fields[1]);
  } else {
    if (!SameWordIgnoringCase(fields[1], kStringWord)) {
      Fault("args ROUTINE string TERM: " + Shown(fields[1]) + " stands where the word string belongs");
    }
    pending.arguments.string = true;
    pending.arguments.terminator = static_cast<std::uint8_t>(ReadNumber(fields[2], "the terminator", 0, kHighestByte));
  }
  // No check for a repeated routine is made here: TakeOnce needs a number as its key, and a name
  // may not have its address yet.
  reading.pendingArguments.push_back(std::move(pending));
}

void ReadLabel(HintsReading& reading, const Fields& fields) {
  // Any address: names of variables and ports outside the image are as
  // useful as those of the code (they name the definitions).
  const std::uint16_t address = ReadAddress(fields[0], "the address");
  reading.names.Add(address, fields[1], reading.line);
  reading.file.labels.push_back({address, std::string(fields[1]), reading.line});
}

void ReadComment(HintsReading& reading, const Fields& fields) {
  const std::uint16_t address = ReadInsideAddress(fields[0], reading.image);
  const std::string_view text = fields[1];
  const auto* control = std::find_if(text.begin(), text.end(), [](char c) {
    // Without the cast, bytes from 0x80 up, as in UTF-8 text, would be negative where char is
    // signed and would count as below 0x20. A tab is the one control character let through.
    const auto code = static_cast<unsigned char>(c);
    return c != '\t' && (code < 0x20 || code == 0x7F);
  });
  if (control != text.end()) Fault("the comment holds the control character " + Shown(std::string_view(control, 1)));
  TakeOnce(reading, {HintKind::comment, address}, "a comment at " + Hex(address) + " is");
  reading.file.comments.push_back({address, std::string(text), reading.line});
}

// The readers index their fields without checking, relying on ReadDirective having compared the
// number with these limits. Lowering fewestFields or raising mostFields in a row therefore means
// changing its reader too.
struct DirectiveForm {
  HintKind kind;
  std::size_t fewestFields;  // after the directive's word
  std::size_t mostFields;
  std::string_view usage;
  void (*read)(HintsReading&, const Fields&);
};

// In the order of HintKind.
constexpr std::array<DirectiveForm, 11> kForms{{
    {HintKind::entry, 1, 2, "entry ADDR [NAME]", ReadEntry},
    {HintKind::code, 1, 1, "code RANGE", ReadCode},
    {HintKind::data, 1, 1, "data RANGE", ReadData},
    {HintKind::words, 1, 1, "words RANGE", ReadWords},
    {HintKind::pointers, 1, 5, "pointers RANGE [every N at K]", ReadPointers},
    {HintKind::offsets, 2, 6, "offsets RANGE BASE [every N at K]", ReadOffsets},
    {HintKind::after, 2, 4, "after SWI|SWI2|SWI3 N, after opcode OPCODE N or after ADDR N", ReadAfter},
    {HintKind::args, 2, 3, "args ROUTINE N or args ROUTINE string TERM", ReadArgs},
    {HintKind::label, 2, 2, "label ADDR NAME", ReadLabel},
    {HintKind::comment, 2, 2, "comment ADDR TEXT", ReadComment},
    {HintKind::text, 1, 1, "string RANGE", ReadString},
}};

// The fields behind the directive's word. A comment directive's text is the
// rest of the line, `#` included; elsewhere `#` ends the fields.
Fields FieldsOf(const DirectiveForm& form, std::string_view rest) {
  // Without a `#`, find returns npos and substr keeps the whole rest.
  if (form.kind != HintKind::comment) return SplitFields(rest.substr(0, rest.find('#')));
  Fields fields;
  const std::string_view address = TakeField(rest, false);
  // Empty parts are left out, so a comment line without an address or a text has fewer than two
  // fields and fails the count in ReadDirective.
  if (!address.empty()) fields.push_back(address);
  const std::string_view text = TrimBlanks(rest);
  if (!text.empty()) fields.push_back(text);
  return fields;
}

const DirectiveForm& FormOf(std::string_view word) {
  // The reference points into the constant table, so it stays valid after the return. Fault does
  // not return, so the end of the function is not reached.
  for (const DirectiveForm& form : kForms) {
    if (SameWordIgnoringCase(DirectiveWord(form.kind), word)) return form;
  }
  Fault("unknown directive " + Shown(word) +
        ": entry, code, data, string, words, pointers, offsets, after, args, label or comment");
}

}  // namespace

void TakeOnce(HintsReading& reading, std::pair<HintKind, std::uint32_t> key, const std::string& what) {
  const auto [first, isNew] = reading.firstLines.emplace(key, reading.line);
  if (!isNew) Fault(what + " given already at line " + std::to_string(first->second));
}

void ReadDirective(HintsReading& reading, std::string_view line) {
  std::string_view rest = line;
  // TakeField also removes the word from `rest`, so this must run before FieldsOf, which needs
  // both the form and what is left of the line.
  const DirectiveForm& form = FormOf(TakeField(rest, true));
  const Fields fields = FieldsOf(form, rest);
  if (fields.size() < form.fewestFields) Fault("too few fields for " + std::string(form.usage));
  if (fields.size() > form.mostFields) Fault("too many fields for " + std::string(form.usage));
  form.read(reading, fields);
  // Reached only when the reader did not throw, so a line that failed is not listed among the
  // directives.
  reading.file.directives.push_back({form.kind, reading.line});
}

}  // namespace vorndis::hints
