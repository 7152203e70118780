// The rows of each mnemonic, grouped and hashed at compile time, and the
// lookup of a packed mnemonic inline: the short reading of a line finds
// every mnemonic so.
#pragma once

#include <array>
#include <cstdint>

#include "assembler/hash_slot.h"
#include "assembler/instruction_forms.h"

namespace vorndis::assembler {
namespace form_lookup {

inline constexpr std::size_t kFormCount = kInstructionForms.size();
static_assert(kFormCount < 256, "row indices are bytes");

constexpr unsigned kSlotBits = 8;
constexpr std::size_t HashPacked(std::uint64_t packed) { return HashSlot(packed, kSlotBits); }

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

// Open addressing: each slot holds a mnemonic packed and 1 + the start of
// its group in kGroups.rows (0 for a free slot).
constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
struct Slot {
  std::uint64_t packed = 0;
  std::uint8_t group = 0;
};
constexpr std::array<Slot, kSlots> HashGroups() {
  std::array<Slot, kSlots> slots{};
  for (std::size_t k = 0; k < kFormCount; ++k) {
    if (kGroups.groupStart[k] != k) continue;
    const std::uint64_t packed = PackedWord(kInstructionForms[kGroups.rows[k]].mnemonic);
    std::size_t slot = HashPacked(packed) % kSlots;
    while (slots[slot].group != 0) slot = (slot + 1) % kSlots;
    slots[slot] = Slot{packed, static_cast<std::uint8_t>(k + 1)};
  }
  return slots;
}

inline constexpr std::array<Slot, kSlots> kSlotsOfGroups = HashGroups();

}  // namespace form_lookup

inline FormList FindForms(std::uint64_t packed) {
  using namespace form_lookup;
  if (packed == 0) return FormList{};
  for (std::size_t slot = HashPacked(packed) % kSlots; kSlotsOfGroups[slot].group != 0; slot = (slot + 1) % kSlots) {
    if (kSlotsOfGroups[slot].packed == packed) {
      const std::size_t start = kSlotsOfGroups[slot].group - 1U;
      return FormList{&kGroups.rows[start], kGroups.groupLength[start]};
    }
  }
  return FormList{};
}

}  // namespace vorndis::assembler
