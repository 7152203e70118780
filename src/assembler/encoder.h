// From an instruction line's mnemonic, condition and operands to its
// bytes: the choice of the form, its length, and the encoding.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "assembler/instruction_forms.h"
#include "assembler/operands.h"
#include "assembler/symbol_values.h"

namespace vorndis::assembler {

inline constexpr std::size_t kMaxInstructionBytes = 5;

struct InstructionLine {
  std::uint8_t form = 0;       // the row of kInstructionForms
  std::uint8_t length = 0;     // of the instruction in that form
  std::uint8_t condition = 0;  // 0 (none, "always") to 15 (LE)
  Operand first;
  Operand second;
};

// The condition's code 1 (NV) to 15 (LE); 0 for none. Fails on an unknown one.
std::uint8_t ConditionCode(std::string_view condition);

// Whether a row takes the line's condition and both operands.
bool FormTakes(const InstructionForm& form, const InstructionLine& line);
// Puts the line in that form, with its length.
void ChooseForm(InstructionLine& line, std::uint8_t row);
// The rows chosen so far, by mnemonic and by what its line offers (the
// patterns of its operands and whether it has a condition): the choice
// depends on nothing else, so a line like one met before takes its row
// without trying the rows in turn. One for all the lines of a text.
class FormChoices {
 public:
  // The row noted for the mnemonic of `forms` and the offer `key`, or -1.
  int Find(FormList forms, std::uint64_t key) const {
    const Entry& entry = entries_[SlotOf(forms, key)];
    return entry.rows == forms.rows && entry.key == key ? entry.row : -1;
  }
  void Note(FormList forms, std::uint64_t key, std::uint8_t row) {
    entries_[SlotOf(forms, key)] = Entry{key, forms.rows, row};
  }

 private:
  static constexpr unsigned kSlotBits = 10;
  struct Entry {
    std::uint64_t key = 0;
    const std::uint8_t* rows = nullptr;  // the mnemonic's group; none for a free slot
    std::uint8_t row = 0;
  };
  static std::size_t SlotOf(FormList forms, std::uint64_t key) {
    const std::uint64_t mixed = key ^ reinterpret_cast<std::uintptr_t>(forms.rows);
    return static_cast<std::size_t>((mixed * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));
  }

  std::array<Entry, std::size_t{1} << kSlotBits> entries_{};
};

// Puts the line in the first of `forms` that takes it; false when none
// does.
bool ChooseFirstForm(InstructionLine& line, FormList forms, FormChoices& choices);

// The byte the text leaves open, if any: the bits a listing may show
// otherwise than the canonical encoding does.
enum class OpenByte : std::uint8_t {
  none,
  relativeRegister,  // the register bits of a program-counter-relative post-byte
  undefinedForm,     // the form bits of a "+?" post-byte
  transferCodes,     // the "R_?" nibbles of a transfer post-byte
  offsetHigh,        // the high byte of a 16-bit offset named by its low byte: 00 or FF
};

struct Encoding {
  std::array<std::uint8_t, kMaxInstructionBytes> bytes{};
  std::uint32_t length = 0;
  OpenByte open = OpenByte::none;
  std::uint8_t openIndex = 0;
  std::uint8_t unknownNibbles = 0;  // transferCodes: 0x10 the high nibble, 0x01 the low
};

// The canonical encoding at `counter`. `present` is the number of bytes the
// image holds (the length, or fewer for an instruction cut off by the
// image's end): relative targets count from there, as the decoder did.
Encoding Encode(const InstructionLine& line, std::uint32_t counter, std::uint32_t present, const SymbolValues& values);

// Whether every 8-bit relative target of the line (a short branch, an
// R8^ operand) lies within reach of the line placed at `counter`, of which
// the image holds `present` bytes (see Encode). A name not defined yet
// counts as in reach: encoding it reports it.
bool RelativeTargetsInReach(const InstructionLine& line, std::uint32_t counter, std::uint32_t present,
                            const SymbolValues& values);

// Whether `shown` (a listing's byte column, perhaps cut off) is this
// encoding: equal bytes, any value the text leaves open in the open byte,
// and only 0 where the column stops short.
bool ShowsEncoding(const Encoding& encoding, std::span<const std::uint8_t> shown);

}  // namespace vorndis::assembler
