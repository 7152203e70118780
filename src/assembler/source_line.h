// One line of VORN text taken apart: a listing's address and byte columns,
// a label, a definition, a statement and its comment.
#pragma once

#include <cstdint>
#include <string_view>

#include "assembler/encoder.h"
#include "assembler/instruction_forms.h"

namespace vorndis::assembler {

// The statement of a line and its comment: all that an instruction line
// without columns is. The short reading reads the operands of an
// instruction too, into `instruction`; the passes read those of any other
// line there.
struct StatementText {
  std::string_view mnemonic;    // a mnemonic or a directive, without the condition
  std::string_view condition;   // after the comma: JUMP,EQ
  FormList forms;               // the rows of the mnemonic when the short reading found them
  std::string_view operands;    // the operand field
  std::string_view comment;     // the line's, after ";", outside quotes
  bool operandsRead = false;    // the short reading read the operands into `instruction`
  InstructionLine instruction;  // the operands read, when they are
};

struct SourceLine {
  bool hasColumns = false;       // a listing line with address and bytes
  std::uint16_t address = 0;     // the address column
  std::string_view byteColumn;   // its hexadecimal digits, two a byte
  std::string_view label;        // NAME of "NAME:"
  std::string_view definedName;  // NAME of "NAME = VALUE"; the value is the statement's `operands`
  StatementText statement;
};

// Reads any line at `cursor` into `line` (empty on entry) and moves `cursor`
// past the line's LF. The text must end with an LF: every line then ends
// with one, and nothing is read past it.
void SplitGeneralLine(const char*& cursor, SourceLine& line);

// The source part of a listing line: what follows the byte column and the
// TABs that pad it to the source column; a line without columns as it is.
std::string_view ListingSourcePart(std::string_view line);

// The address and byte columns of a listing line, or false.
bool ReadColumns(std::string_view line, std::uint16_t& address, std::string_view& byteColumn);

}  // namespace vorndis::assembler
