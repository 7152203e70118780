/*
 * Recovers lengths and addresses that the text only implies, by comparing what labels and comments
 * say with where the counter stands. Labels settle how many unsure branches before them are long,
 * and a target comment shows how much of a last branch was present.
 */
#include "assembler/text_quirks.h"

#include <algorithm>

#include "assembler/form_lookup.h"

namespace vorndis::assembler {

// One flag for each 16-bit address. A_1234 sets its flag only when its value is 16'1234.
std::vector<bool> AddressMarkedLabels(const SymbolValues& values) {
  std::vector<bool> targets(std::size_t{1} << 16, false);
  for (std::uint32_t symbol = 0; symbol < values.Count(); ++symbol) {
    std::uint16_t marked = 0;
    if (values.IsDefined(symbol) && ReadAddressMark(values.Name(symbol), marked) && values.ValueOf(symbol) == marked) {
      targets[marked] = true;
    }
  }
  return targets;
}

// The form must already be chosen: the first other row of the mnemonic that takes the operands is
// returned.
int LongerBranchForm(const InstructionLine& instruction) {
  const InstructionForm& form = kInstructionForms[instruction.form];
  for (const std::uint8_t row : FindForms(form.mnemonic)) {
    if (row != instruction.form && FormTakes(kInstructionForms[row], instruction)) return row;
  }
  return -1;
}

// The comment must not be empty. The target counts only if nothing follows the number; otherwise
// targetComment stays false.
void NoteTargetNumber(std::string_view comment, Operand& operand) {
  if (DigitValue(comment.front()) >= 10) return;
  constexpr int kDecimal = 10;
  Scanner in(comment);
  operand.commentTarget = in.ReadNumber(kDecimal);
  operand.targetComment = in.AtEnd();
}

std::uint32_t PresentOfLastBranch(const InstructionLine& instruction, std::uint32_t counter,
                                  const SymbolValues& values) {
  const Operand& branch = instruction.first;
  const std::uint32_t length = instruction.length;
  if (!branch.targetComment || !IsBranchForm(kInstructionForms[instruction.form])) return length;
  // At 16'1000 with distance 2 and a written target of 16'1001, one byte is missing. A target
  // further on than the distance leads wraps to a large number and leaves the full length.
  const std::uint32_t missing =
      (counter + static_cast<std::uint32_t>(branch.term.number) - static_cast<std::uint32_t>(branch.commentTarget)) &
      0xFFFF;
  if (missing < 1 || missing >= length) return length;
  // The bytes the image did not have were read as 0.
  const Encoding encoding = Encode(instruction, counter, length - missing, values);
  const bool zeros = std::all_of(encoding.bytes.begin() + (length - missing), encoding.bytes.begin() + length,
                                 [](std::uint8_t b) { return b == 0; });
  return zeros ? length - missing : length;
}

std::uint32_t UnsureLengthMarks::AtLabelAfterUnsure(std::string_view label, std::uint16_t address,
                                                    std::size_t nextLine) {
  std::uint32_t shortBy = 0;
  std::uint16_t marked = 0;
  if (ReadAddressMark(label, marked)) {
    // At 16'1000, A_1002 asks for two more bytes, which needs at least two unsure lines, one byte
    // each. The stretch copies the lines and the old start before both are reset.
    const std::uint32_t by = static_cast<std::uint16_t>(marked - address);
    if (by != 0 && by <= unsure_.size()) {
      stretches_.push_back(UnsureStretch{unsure_.front(), nextLine, unsure_, by, start_});
      shortBy = by;
    }
  }
  unsure_.clear();
  start_ = static_cast<std::uint16_t>(address + shortBy);
  return shortBy;
}

}  // namespace vorndis::assembler
