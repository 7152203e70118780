// From an instruction line's mnemonic, condition and operands to its
// bytes: the choice of the form, its length, and the encoding.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "assembler/hash_slot.h"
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
    return HashSlot(key ^ reinterpret_cast<std::uintptr_t>(forms.rows), kSlotBits);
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

// A value the bytes of an instruction wait for, and how it goes into them.
enum class LaterField : std::uint8_t {
  none,
  byte,        // a byte: an 8-bit immediate, a direct address
  word,        // a word: a 16-bit immediate, an extended or extended indirect address
  offset5,     // the low five bits of the post-byte: an A5^ offset
  offset8,     // an A8^ offset
  offset16,    // a 16^ offset
  relative8,   // the 8-bit displacement to a target
  relative16,  // the 16-bit displacement
};
// An instruction encoded but for one value, and how that goes into its
// bytes: 12 bytes, a fifth of the InstructionLine it was read into.
struct EarlyEncoding {
  static constexpr std::uint8_t kNegative = 1;  // an offset written with "-"
  static constexpr std::uint8_t kName = 2;      // `value` is a name's entry, not a number
  std::uint32_t value = 0;
  std::array<std::uint8_t, kMaxInstructionBytes> bytes{};  // zeros where the value goes (see EncodeEarly)
  LaterField field = LaterField::none;                     // none: the bytes are complete
  std::uint8_t at = 0;                                     // the place of the value's first byte
  std::uint8_t flags = 0;
};
static_assert(sizeof(EarlyEncoding) == 12);

// The encoding as Encode makes it into `early`, but for one value left as
// zeros (a 5-bit offset: the post-byte without it): a name not defined
// yet, or any relative target, whose displacement depends on where the
// line ends up. Fails as Encode does, and when two values wait.
void EncodeEarly(const InstructionLine& line, std::uint32_t counter, std::uint32_t present, const SymbolValues& values,
                 EarlyEncoding& early);

// The faults of the value of EncodeEarly's record, out of line (rare):
// a name that nothing defines, a number that does not fit its field, a
// displacement out of reach; the messages of Encode.
[[noreturn]] void FailUndefinedLater(const EarlyEncoding& early, const SymbolValues& values);
[[noreturn]] void FailLaterValue(LaterField field, std::int32_t number);
[[noreturn]] void FailOutOfReach(std::int32_t displacement);

inline std::int32_t LaterNumber(const EarlyEncoding& early, const SymbolValues& values) {
  if ((early.flags & EarlyEncoding::kName) == 0) return static_cast<std::int32_t>(early.value);
  if (!values.IsDefined(early.value)) FailUndefinedLater(early, values);
  return values.ValueOf(early.value);
}

// Puts the value into `bytes` (EncodeEarly's) once every name is known,
// for the line placed at `counter` with `present` bytes (see Encode);
// fails as Encode would have on the line. Inline: it runs for most
// instructions of vorndis's text.
inline void FinishLater(const EarlyEncoding& early, std::uint32_t counter, std::uint32_t present,
                        const SymbolValues& values, std::uint8_t* bytes) {
  const std::int32_t value = LaterNumber(early, values);
  std::uint8_t* to = bytes + early.at;
  const auto word = [to](std::int32_t w) {
    to[0] = static_cast<std::uint8_t>(w >> 8);
    to[1] = static_cast<std::uint8_t>(w);
  };
  // Offsets as the 16-bit value they name, signed: FFF0 is -16.
  const auto offset = [&early, value] {
    const std::int32_t magnitude = value >= 0x8000 && value <= 0xFFFF ? value - 0x10000 : value;
    return (early.flags & EarlyEncoding::kNegative) != 0 ? -magnitude : magnitude;
  };
  const bool fitsWord = value >= -0x8000 && value <= 0xFFFF;
  switch (early.field) {
    case LaterField::byte:
      if (value < -128 || value > 0xFF) FailLaterValue(early.field, value);
      *to = static_cast<std::uint8_t>(value);
      break;
    case LaterField::word:
      if (!fitsWord) FailLaterValue(early.field, value);
      word(value);
      break;
    case LaterField::offset5:
      if (offset() < -16 || offset() > 15) FailLaterValue(early.field, offset());
      *to = static_cast<std::uint8_t>(*to | (offset() & 0x1F));
      break;
    case LaterField::offset8:
      if (offset() < -128 || offset() > 0xFF) FailLaterValue(early.field, offset());
      *to = static_cast<std::uint8_t>(offset());
      break;
    case LaterField::offset16: word(offset()); break;
    case LaterField::relative8:
    case LaterField::relative16: {
      if (!fitsWord) FailLaterValue(early.field, value);
      const auto displacement = static_cast<std::int16_t>(static_cast<std::uint16_t>(
          static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)) - (counter + present)));
      if (early.field == LaterField::relative16) {
        word(displacement);
      } else if (displacement < -128 || displacement > 127) {
        FailOutOfReach(displacement);
      } else {
        *to = static_cast<std::uint8_t>(displacement);
      }
      break;
    }
    case LaterField::none: break;
  }
}

// RelativeTargetsInReach for such a line.
bool LaterInReach(const EarlyEncoding& early, std::uint32_t counter, std::uint32_t present, const SymbolValues& values);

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
