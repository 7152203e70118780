// Area analysis: program and data areas in area-detection mode.
#pragma once

#include <vector>

#include "vorndis/run_state.h"

namespace vorndis {

// Between the passes: in area-detection mode builds the area list and puts
// currentArea on its first entry.
void PrepareAreas(RunState& state);

// Follows jumps and calls from the start through what pass 1 recorded and
// builds the program areas, then completes the list (MakeAreasContiguous).
void FindProgramAreas(RunState& state);

// Merges touching or overlapping program areas and fills every gap, and the
// rest of the image behind the last area, with a data area.
void MakeAreasContiguous(RunState& state);

// The user's code and data ranges over the areas found (nothing without them).
void ApplyForcedAreas(RunState& state);

// Cuts every data area at each named address inside it (an image of `size`
// bytes whose first byte lies at `base`).
void SplitDataAreasAtNames(AreaList& list, std::uint16_t base, std::uint32_t size, const std::vector<UserName>& names);

// The most bytes of one line: a text line, and a fill line of equal bytes.
inline constexpr std::uint32_t kTextLineBytes = 32;
inline constexpr std::uint32_t kFillLineBytes = 0x8000;
inline constexpr std::uint32_t kWordLineBytes = 8;

// The characters a byte takes in the text of an ".ASCII" line: itself, or
// its escape "<16'X>" or "<16'XX>". A text line ends early when the next
// byte and the closing quote would not fit its field.
inline bool StandsInText(int b) { return b >= 0x20 && b <= 0x7E && b != '"' && b != '<'; }
inline std::size_t TextItemLength(int b) {
  if (StandsInText(b)) return 1;
  return b >= 0x10 ? 7 : 6;
}
inline bool FitsInTextLine(std::size_t size, int b) { return size + TextItemLength(b) + 1 <= kTextCapacity; }

// One data line of a data area, as its content asks.
void FormatData(RunState& state);
// A line of bytes (".8", ".ASCII", ".FILL.8").
void FormatByteData(RunState& state);
// The instruction just decoded as a ".8" line of its bytes, the instruction
// after " ; ".
void FormatInstructionAsData(RunState& state);
// A ".16" line of a word area.
void FormatWords(RunState& state);
// The flow mode's byte lines: text (".ASCII", up to 32 characters), one run
// of equal bytes (".FILL.8") and bytes in hexadecimal (".8").
void FormatText(RunState& state);
void FormatFill(RunState& state);
void FormatHexBytes(RunState& state);
// In a listing: " ; " and the line's bytes as characters, '.' for those
// that are not printable.
void AppendCharacterColumn(RunState& state, FieldText& field);

}  // namespace vorndis
