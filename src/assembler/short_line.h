// The line shapes vorndis writes most, taken apart in one reading: a label
// alone, a definition "NAME<TAB>=<TAB>VALUE", and TAB, mnemonic, TAB,
// operands, perhaps a comment after a TAB. Any other line is left to the
// general reader, which also gives the exact message of a faulty one.
// SplitLine, inline, chooses between the two for every line.
#pragma once

#include "assembler/encoder.h"
#include "assembler/source_line.h"

namespace vorndis::assembler {

// What the short reading needs to read the operands of an instruction
// where they stand, into the statement's record (`operandsRead`): the base
// of numbers and the names.
struct OperandReading {
  const int& defaultBase;
  SymbolValues& symbols;
};

// Fills `line` (any record: every field is set) and moves `cursor` past
// the line's LF when the line has one of the short shapes; otherwise
// leaves `line` empty (as made anew), `cursor` as it is and the records as
// were. The text must end with an LF.
bool SplitShortLine(const char*& cursor, SourceLine& line, const OperandReading& reading);

// TAB, mnemonic (and condition), then the line's end or TAB and operands
// and a comment, from the TAB at `at` into `statement`: the next line's
// start, or nullptr for any other shape. Every field of `statement` is set
// anew, so that one record serves line after line (making it anew for each
// costs a store per eight bytes: twice as much).
const char* ReadStatement(const char* at, StatementText& statement, const OperandReading& reading);

// Whether the line at `cursor` may be the line most lines are, TAB and an
// instruction: it starts with a TAB, and no directive follows.
inline bool MayBeShortInstruction(const char* cursor) { return cursor[0] == '\t' && cursor[1] != '.'; }

// Reads such a line into `statement` (any record: every field is set)
// without the rest of a SourceLine; false, with `cursor` as it was and
// nothing of use in `statement`, for any other line.
inline bool SplitShortInstruction(const char*& cursor, StatementText& statement, const OperandReading& reading) {
  const char* next = ReadStatement(cursor, statement, reading);
  if (next == nullptr) return false;
  cursor = next;
  return true;
}

// Reads the line at `cursor` into `line` (any record; by the short path
// when it has a short shape) and moves `cursor` past the line's LF. The
// text must end with an LF.
inline void SplitLine(const char*& cursor, const OperandReading& reading, SourceLine& line) {
  if (!SplitShortLine(cursor, line, reading)) SplitGeneralLine(cursor, line);
}

}  // namespace vorndis::assembler
