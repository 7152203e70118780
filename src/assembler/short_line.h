// The line shapes vorndis writes most, taken apart in one reading: a label
// alone, a definition "NAME<TAB>=<TAB>VALUE", and TAB, mnemonic, TAB,
// operands, perhaps a comment after a TAB. Any other line is left to the
// general reader, which also gives the exact message of a faulty one.
#pragma once

#include "assembler/source_line.h"

namespace vorndis::assembler {

// Fills `line` (empty on entry) and moves `cursor` past the line's LF when
// the line has one of the short shapes; otherwise leaves `line` empty and
// `cursor` as it is. The text must end with an LF.
bool SplitShortLine(const char*& cursor, SourceLine& line);

}  // namespace vorndis::assembler
