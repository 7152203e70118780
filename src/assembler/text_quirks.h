// What the text vorndis writes leaves open or says only in passing, and
// how the assembler gets it back: which jumps of unsure length are the
// longer forms (the names of the labels after them say where those stand),
// the target a one-pass branch writes after its distance, and the last
// instruction of an image that ended inside it. The passes call these;
// the search among the unsure lengths is in unsure_lengths.h.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "assembler/encoder.h"

namespace vorndis::assembler {

// The name vorndis gives a jump target, A_ and its address in upper-case
// hexadecimal without leading zeros: true, and the address, for one.
// Inline: it runs for every name at the end of pass 1.
inline bool ReadAddressMark(std::string_view label, std::uint16_t& address) {
  if (label.size() < 3 || label.size() > 6 || !label.starts_with("A_") || (label[2] == '0' && label.size() > 3)) {
    return false;
  }
  unsigned value = 0;
  for (const char c : label.substr(2)) {
    const int digit = DigitValue(c);
    if (digit >= 16 || (c >= 'a' && c <= 'f')) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  address = static_cast<std::uint16_t>(value);
  return true;
}

// The addresses of the defined labels whose names say where they stand.
std::vector<bool> AddressMarkedLabels(const SymbolValues& values);

// "JUMP R8^A_1234" is a BRA (two bytes) or a JMP through the program
// counter (three); the same for CALL and for R16^. The row of the longer
// form, or -1 when the text leaves the length in no doubt. The tests that
// tell most lines apart inline: they run for every instruction.
inline bool IsBranchForm(const InstructionForm& form) {
  return form.first == Pattern::branch8 || form.first == Pattern::branch16;
}
int LongerBranchForm(const InstructionLine& instruction);
inline int LongerFormOf(const InstructionLine& instruction) {
  if (!IsBranchForm(kInstructionForms[instruction.form]) || instruction.condition != 0 || instruction.first.distance) {
    return -1;
  }
  return LongerBranchForm(instruction);
}

// A one-pass branch writes its target after its distance,
// "R8^APC+16'06 ; 16'100A": the target of `comment` into the operand.
void NoteTargetNumber(std::string_view comment, Operand& operand);
inline void NoteTargetComment(std::string_view comment, Operand& operand) {
  if (operand.kind == OperandNotation::relative && operand.distance && !comment.empty())
    NoteTargetNumber(comment, operand);
}

// The bytes of the branch at `counter`, a one-pass text's last line, that
// the image held: fewer than its length when the target written after it
// lies short of where its distance leads, as the decoder read the missing
// bytes as 0 and counted the target from the bytes it had.
std::uint32_t PresentOfLastBranch(const InstructionLine& instruction, std::uint32_t counter,
                                  const SymbolValues& values);

// Lines of unsure length before a label that lies further on than the
// short forms reach: `count` of them take the longer form, decided when
// every name is known.
struct UnsureStretch {
  std::size_t first;                // the first unsure line
  std::size_t end;                  // just after the last line before the label
  std::vector<std::size_t> unsure;  // the lines of unsure length
  std::uint32_t count;
  std::uint16_t labelBefore;  // the address of the label or .LOC before them
};

// Pass 1's notes of the lines of unsure length (by their number among the
// lines that place bytes) and of the labels and locations between them.
class UnsureLengthMarks {
 public:
  void NoteUnsure(std::size_t line) { unsure_.push_back(line); }
  void AtLocation(std::uint16_t address) {
    unsure_.clear();
    start_ = address;
  }
  // A label at `address`, the next line `nextLine`: the bytes the counter
  // falls short of the address the label's name says, when the lines of
  // unsure length since the last label can make that up, else 0. Inline:
  // it runs for every label, mostly with no unsure line before it.
  std::uint32_t AtLabel(std::string_view label, std::uint16_t address, std::size_t nextLine) {
    if (unsure_.empty()) {
      start_ = address;
      return 0;
    }
    return AtLabelAfterUnsure(label, address, nextLine);
  }
  const std::vector<UnsureStretch>& Stretches() const { return stretches_; }

 private:
  std::uint32_t AtLabelAfterUnsure(std::string_view label, std::uint16_t address, std::size_t nextLine);

  std::vector<std::size_t> unsure_;  // since the last label or .LOC
  std::vector<UnsureStretch> stretches_;
  std::uint16_t start_ = 0;  // the address of the last label or .LOC
};

}  // namespace vorndis::assembler
