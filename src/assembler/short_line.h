// The line shapes vorndis writes most, taken apart in one reading: a label
// alone, a definition "NAME<TAB>=<TAB>VALUE", and TAB, mnemonic, TAB,
// operands, perhaps a comment after a TAB. Any other line is left to the
// general reader, which also gives the exact message of a faulty one.
// SplitLine, inline, chooses between the two for every line.
#pragma once

#include "assembler/source_line.h"

namespace vorndis::assembler {

// Fills `line` (empty on entry) and moves `cursor` past the line's LF when
// the line has one of the short shapes; otherwise leaves `line` empty and
// `cursor` as it is. The text must end with an LF.
bool SplitShortLine(const char*& cursor, SourceLine& line);

// Reads the line at `cursor` (by the short path when it has a short shape)
// and moves `cursor` past the line's LF. The text must end with an LF.
inline SourceLine SplitLine(const char*& cursor) {
  SourceLine line;
  if (!SplitShortLine(cursor, line)) SplitGeneralLine(cursor, line);
  return line;
}

}  // namespace vorndis::assembler
