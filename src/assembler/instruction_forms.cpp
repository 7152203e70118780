// The rows of each mnemonic, grouped and hashed at compile time.
#include <algorithm>

#include "assembler/instruction_forms.h"
#include "decoder/names.h"

namespace vorndis::assembler {
namespace {

constexpr std::size_t kFormCount = kInstructionForms.size();
static_assert(kFormCount < 256, "row indices are bytes");

// The length and three letters tell the mnemonics apart well enough.
constexpr std::uint32_t HashWord(std::string_view word) {
  if (word.empty()) return 0;
  const auto letter = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(word[i])); };
  return word.size() * 7 + std::size_t{letter(0)} * 31 + std::size_t{letter(word.size() / 2)} * 3 +
         letter(word.size() - 1);
}

constexpr bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The row indices grouped by mnemonic (the first row of a mnemonic decides
// where its group stands), each group in table order.
struct Groups {
  std::array<std::uint8_t, kFormCount> rows{};
  // For each row of `rows`, the start and length of its group.
  std::array<std::uint8_t, kFormCount> groupStart{};
  std::array<std::uint8_t, kFormCount> groupLength{};
};

constexpr Groups GroupRows() {
  Groups groups;
  std::array<bool, kFormCount> taken{};
  std::size_t next = 0;
  for (std::size_t i = 0; i < kFormCount; ++i) {
    if (taken[i]) continue;
    const std::size_t start = next;
    for (std::size_t j = i; j < kFormCount; ++j) {
      if (!taken[j] && kInstructionForms[j].mnemonic == kInstructionForms[i].mnemonic) {
        taken[j] = true;
        groups.rows[next++] = static_cast<std::uint8_t>(j);
      }
    }
    for (std::size_t k = start; k < next; ++k) {
      groups.groupStart[k] = static_cast<std::uint8_t>(start);
      groups.groupLength[k] = static_cast<std::uint8_t>(next - start);
    }
  }
  return groups;
}

inline constexpr Groups kGroups = GroupRows();

// Open addressing: each slot holds 1 + the start of a group in kGroups.rows.
constexpr std::size_t kSlots = 256;
constexpr std::array<std::uint8_t, kSlots> HashGroups() {
  std::array<std::uint8_t, kSlots> slots{};
  for (std::size_t k = 0; k < kFormCount; ++k) {
    if (kGroups.groupStart[k] != k) continue;
    std::size_t slot = HashWord(kInstructionForms[kGroups.rows[k]].mnemonic) % kSlots;
    while (slots[slot] != 0) slot = (slot + 1) % kSlots;
    slots[slot] = static_cast<std::uint8_t>(k + 1);
  }
  return slots;
}

inline constexpr std::array<std::uint8_t, kSlots> kSlotsOfGroups = HashGroups();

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

FormList FindForms(std::string_view mnemonic) {
  std::size_t slot = HashWord(mnemonic) % kSlots;
  while (kSlotsOfGroups[slot] != 0) {
    const std::size_t start = kSlotsOfGroups[slot] - 1U;
    if (SameWord(kInstructionForms[kGroups.rows[start]].mnemonic, mnemonic)) {
      return FormList{&kGroups.rows[start], kGroups.groupLength[start]};
    }
    slot = (slot + 1) % kSlots;
  }
  return FormList{};
}

}  // namespace vorndis::assembler
