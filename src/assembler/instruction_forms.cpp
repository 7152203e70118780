// What the decoder names, checked against the table at compile time, and
// the rows of a mnemonic given as text.
#include <algorithm>

#include "assembler/form_lookup.h"
#include "decoder/names.h"

namespace vorndis::assembler {
namespace {

static_assert(std::all_of(kInstructionForms.begin(), kInstructionForms.end(),
                          [](const InstructionForm& form) { return PackedWord(form.mnemonic) != 0; }),
              "every mnemonic packs into one number");

// Every mnemonic of a condition-code mask that the decoder names has its row.
constexpr bool HasFixedRow(std::string_view mnemonic, std::uint16_t opcode, std::uint8_t mask) {
  return std::any_of(kInstructionForms.begin(), kInstructionForms.end(), [&](const InstructionForm& form) {
    return form.mnemonic == mnemonic && form.opcode == opcode && form.fixedByte == mask;
  });
}
static_assert(std::all_of(flagMaskMnemonics.begin(), flagMaskMnemonics.end(), [](const FlagMaskMnemonic& entry) {
  return HasFixedRow(entry.orName, 0x1A, entry.orMask) && HasFixedRow(entry.andName, 0x1C, entry.andMask);
}));

}  // namespace

FormList FindForms(std::string_view mnemonic) { return FindForms(PackedWord(mnemonic)); }

}  // namespace vorndis::assembler
