// The lines of a text area (a string the user named): ".ASCII" lines of up
// to eight bytes, never past the end of the area; a byte that cannot stand
// in a string is escaped wherever it stands.
#include <string>

#include "areas/areas.h"
#include "control/hex_text.h"
#include "passes/source_reader.h"

namespace vorndis {
namespace {

// The double quote would close the string and "<" would open an escape.
bool StandsInString(int b) { return b >= 0x20 && b <= 0x7E && b != '"' && b != '<'; }

void PutEscape(std::string& text, int b) {
  text += "<16'";
  if (b >= 16) text += kHexDigits[(b >> 4) & 0xF];
  text += kHexDigits[b & 0xF];
  text += '>';
}

}  // namespace

void FormatText(RunState& state) {
  // Eight escapes of seven characters and the quotes fit the field.
  static_assert(std::size_t{kMaxLineBytes} * 7 + 2 <= kTextCapacity);
  std::string text = "\"";
  for (int count = 0; count < kMaxLineBytes && (count == 0 || state.bytesRead < state.currentArea->end); ++count) {
    ReadByte(state);
    const int b = state.byteValue;
    if (StandsInString(b)) {
      text += static_cast<char>(b);
    } else {
      PutEscape(text, b);
    }
  }
  text += '"';
  state.fields.mnemonic = ".ASCII";
  state.fields.operand1 = std::string_view(text);
}

}  // namespace vorndis
