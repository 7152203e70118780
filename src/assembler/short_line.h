// The line shapes vorndis writes most, taken apart in one reading: a label
// alone, a definition "NAME<TAB>=<TAB>VALUE", and TAB, mnemonic, TAB,
// operands, perhaps a comment after a TAB. Any other line is left to the
// general reader, which also gives the exact message of a faulty one.
// SplitLine, inline, chooses between the two for every line.
#pragma once

#include <vector>

#include "assembler/encoder.h"
#include "assembler/source_line.h"

namespace vorndis::assembler {

// What the short reading needs to read the operands of an instruction
// where they stand: the base of numbers, the names, and the records of the
// instructions, to which it adds the one of the line (`operandsRead`).
struct OperandReading {
  int defaultBase;
  SymbolValues& symbols;
  std::vector<InstructionLine>& instructions;
};

// Fills `line` (empty on entry) and moves `cursor` past the line's LF when
// the line has one of the short shapes; otherwise leaves `line` empty,
// `cursor` as it is and the records as they were. The text must end with
// an LF.
bool SplitShortLine(const char*& cursor, SourceLine& line, const OperandReading& reading);

// Reads the line at `cursor` (by the short path when it has a short shape)
// and moves `cursor` past the line's LF. The text must end with an LF.
inline SourceLine SplitLine(const char*& cursor, const OperandReading& reading) {
  SourceLine line;
  if (!SplitShortLine(cursor, line, reading)) SplitGeneralLine(cursor, line);
  return line;
}

}  // namespace vorndis::assembler
