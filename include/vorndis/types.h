// The shared records of a run: the fields of one output line, symbol entries
// and area entries.
#pragma once

#include <cstdint>
#include <string>

#include "vorndis/fixed_text.h"

namespace vorndis {

// The texts of the decoder and the output line hold at most 60 characters,
// names at most 20.
using FieldText = FixedText<60>;
using NameText = FixedText<20>;

// A range of addresses, both ends included: what a user forces or names in
// any mode.
struct AddressRange {
  std::uint16_t first = 0;
  std::uint16_t last = 0;  // included
};

// The texts of one output line, joined by the output-line builder.
struct LineFields {
  FieldText mnemonic;
  FieldText condition;
  FieldText operand1;
  FieldText operand2;
};

enum class SymbolKind : std::uint8_t { addressKind = 0, offsetKind = 1, immediateKind = 2 };
inline constexpr int kSymbolKindCount = 3;

// Reference flags: how a value was referred to.
inline constexpr std::uint8_t kNoFlags = 0;
inline constexpr std::uint8_t jumpTarget = 2;
inline constexpr std::uint8_t dataAccess = 4;
inline constexpr std::uint8_t flowBreak = 8;
// An address that the output names although nothing jumps to it: a value of
// an immediate that is the address of a line, or an address the user named.
// It gets a label line (or a definition) as a jump target does.
inline constexpr std::uint8_t namedValue = 32;
inline constexpr std::uint8_t labelledFlags = jumpTarget | namedValue;

// State flags: what later stages noted on an entry.
inline constexpr std::uint8_t jumpUsedInPass2 = 2;
inline constexpr std::uint8_t usedInPass2 = 8;
inline constexpr std::uint8_t followed = 16;

struct SymbolEntry {
  SymbolEntry* next = nullptr;
  std::uint16_t value = 0;
  std::uint8_t size = 0;
  std::uint8_t refFlags = 0;
  std::uint8_t state = 0;
  std::uint16_t refAddress = 0;
};

// A stretch of the image, as positions counted in bytes from its first byte:
// `first` is the position of the first byte, `end` the position just past
// the last one.
// What a data area holds and how its lines are written: bytes as ".8",
// ".ASCII" and ".FILL.8" lines; 16-bit words as ".16" lines, four to a
// line; code pointers likewise, each value recorded as a jump target; the
// 6809 vectors one to a line, each with its name in a comment. The flow
// mode writes its byte data as text (".ASCII" lines of up to 32 bytes), one
// ".FILL.8" line of equal bytes, or ".8" lines of bytes in hexadecimal.
// Bytes with labels are the bytes of area detection in a run with names:
// written as bytes, with the label lines of their addresses.
enum class AreaContent : std::uint8_t { bytes, words, codePointers, vectors, text, fill, hexBytes, labelledBytes };

struct AreaEntry {
  AreaEntry* next = nullptr;
  std::uint32_t first = 0;
  std::uint32_t end = 0;
  bool isProgram = false;
  AreaContent content = AreaContent::bytes;
};

}  // namespace vorndis
