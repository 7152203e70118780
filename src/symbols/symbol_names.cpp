// Symbol names: a kind prefix and the value in hexadecimal, or in one-pass
// mode the plain number.
#include "control/control.h"
#include "control/hex_text.h"
#include "symbols/symbols.h"

namespace vorndis {

void MakeSymbolName(RunState& state, SymbolKind kind) {
  const SymbolEntry& entry = *state.symbols.currentSymbol;
  int byteCount = entry.size / 8 == 0 ? 1 : entry.size / 8;
  const char* prefix = "";
  switch (kind) {
    case SymbolKind::addressKind:
      if ((entry.refFlags & dataAccess) != 0) {
        // A data location is named by its full address, whatever the access width.
        prefix = "V_";
        byteCount = 2;
      } else {
        prefix = "A_";
      }
      break;
    case SymbolKind::offsetKind: prefix = "O_"; break;
    case SymbolKind::immediateKind: prefix = "I_"; break;
    default: Fatal(state, 1);
  }
  state.hexText.clear();
  AppendHex(state.hexText, entry.value, byteCount >= 2 ? -2 : -1);
  state.symbolName.assign(state.onePass ? "16'" : prefix);
  state.symbolName += state.hexText;
}

}  // namespace vorndis
