#include "assembler/short_line.h"

#include <bit>

#include "assembler/form_lookup.h"
#include "assembler/operands.h"
#include "assembler/text_scan.h"

namespace vorndis::assembler {
namespace {

const char* Skip(const char* at, std::uint16_t classes) {
  while (HasClass(*at, classes)) ++at;
  return at;
}

// The LF, or the CR of a CR LF, at `at`: the line ends there. Returns the
// start of the next line, or nullptr. The CR first: vorndis ends its lines
// with CR LF.
const char* LineEnd(const char* at) {
  if (at[0] == '\r') return at[1] == '\n' ? at + 2 : nullptr;
  return at[0] == '\n' ? at + 1 : nullptr;
}

std::string_view View(const char* start, const char* end) { return {start, static_cast<std::size_t>(end - start)}; }

// After a field: the line's end, or TABs, ";" and a comment to the end.
// The next line's start, or nullptr for any other shape.
const char* FieldEnd(const char* at, std::string_view& comment) {
  if (const char* next = LineEnd(at)) return next;
  if (*at != '\t') return nullptr;
  while (*at == '\t') ++at;
  if (*at != ';') return nullptr;
  ++at;
  while (IsBlank(*at)) ++at;
  const char* text = at;
  while (*at != '\n') ++at;
  const char* last = at;
  while (last > text && IsBlank(last[-1])) --last;
  comment = View(text, last);
  return at + 1;
}

// An operand field or a defined value and what follows it.
const char* ValueField(const char* at, std::string_view& value, std::string_view& comment) {
  const char* end = Skip(at, kOperandCharacter);
  if (end == at) return nullptr;
  value = View(at, end);
  return FieldEnd(end, comment);
}

// The length of the word at `at` when it is a mnemonic of the table (its
// rows then go to `forms`), found without a scan: the word ends at the
// first of the eight bytes there that lies below '.', which no mnemonic
// has and every character that may end one does. 0 for any other word.
std::size_t TableMnemonic(const char* at, FormList& forms) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  const std::uint64_t word = LoadWord(at);
  // The usual test for a byte below a value: the lowest flagged is the first.
  const std::uint64_t below = (word - kOnes * '.') & ~word & (kOnes * 0x80);
  if (below == 0) return 0;
  const auto length = static_cast<std::size_t>(std::countr_zero(below) / 8);
  forms = FindForms(PackedWordAt(at, length));
  return forms.count == 0 ? 0 : length;
}

// Field by field: cheaper than making the record anew (see short_line.h).
// The mnemonic is always set by the reading.
void ClearStatement(StatementText& statement) {
  statement.condition = {};
  statement.forms = {};
  statement.operands = {};
  statement.comment = {};
  statement.operandsRead = false;
}

// The operands of an instruction, read where they stand into the
// statement's record, and what follows them. A fault of theirs is left to
// the general reading, which shows it with the exact field.
const char* InstructionOperands(const char* at, StatementText& statement, const OperandReading& reading) {
  if (!HasClass(*at, kOperandCharacter)) return nullptr;
  InstructionLine& instruction = statement.instruction;
  instruction = InstructionLine{};
  const char* next = nullptr;
  try {
    const char* end = ReadOperandsAt(at, reading.defaultBase, reading.symbols, instruction.first, instruction.second);
    next = FieldEnd(end, statement.comment);
    statement.operands = View(at, end);
  } catch (const LineFault&) {
    next = nullptr;
  }
  if (next == nullptr) return nullptr;
  statement.operandsRead = true;
  return next;
}

}  // namespace

// Flattened, as SplitShortLine: they run for most lines (see ReadLines in
// assembler.cpp).
[[gnu::flatten]] const char* ReadStatement(const char* at, StatementText& statement, const OperandReading& reading) {
  ClearStatement(statement);
  const char* start = at + 1;
  const std::size_t known = *start != '.' ? TableMnemonic(start, statement.forms) : 0;
  at = known != 0 ? start + known : Skip(start, kWordCharacter);
  if (at == start) return nullptr;
  statement.mnemonic = View(start, at);
  if (*at == ',') {
    const char* condition = at + 1;
    at = Skip(condition, kWordCharacter);
    if (at == condition) return nullptr;
    statement.condition = View(condition, at);
  }
  if (const char* next = LineEnd(at)) return next;
  if (*at != '\t' || at[1] == '=') return nullptr;
  if (statement.mnemonic.front() == '.') return ValueField(at + 1, statement.operands, statement.comment);
  return InstructionOperands(at + 1, statement, reading);
}

namespace {

// NAME: alone or before a statement, or NAME TAB = TAB VALUE.
const char* Named(const char* at, SourceLine& line, const OperandReading& reading) {
  const char* end = Skip(at, kNameCharacter);
  if (*end == ':') {
    line.label = View(at, end);
    if (end[1] == '\t') return ReadStatement(end + 1, line.statement, reading);
    ClearStatement(line.statement);
    line.statement.mnemonic = {};
    return LineEnd(end + 1);
  }
  if (end[0] != '\t' || end[1] != '=' || end[2] != '\t') return nullptr;
  line.definedName = View(at, end);
  ClearStatement(line.statement);
  line.statement.mnemonic = {};
  return ValueField(end + 3, line.statement.operands, line.statement.comment);
}

}  // namespace

[[gnu::flatten]] bool SplitShortLine(const char*& cursor, SourceLine& line, const OperandReading& reading) {
  // Field by field, as ReadStatement does for the statement.
  line.hasColumns = false;
  line.address = 0;
  line.byteColumn = {};
  line.label = {};
  line.definedName = {};
  const char* at = cursor;
  const char* next = nullptr;
  if (*at == '\t') {
    next = ReadStatement(at, line.statement, reading);
  } else if (IsNameStart(*at)) {
    next = Named(at, line, reading);
  } else {
    ClearStatement(line.statement);
    line.statement.mnemonic = {};
    next = LineEnd(at);
  }
  if (next == nullptr) {
    line = SourceLine{};  // what the short reading took
    return false;
  }
  cursor = next;
  return true;
}

}  // namespace vorndis::assembler
