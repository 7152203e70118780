// Label lines in pass 2, placed by a cursor that only moves forward through
// the address list as the line addresses grow.
#include "passes/output_writer.h"
#include "symbols/symbols.h"

namespace vorndis {

namespace {

// Kept out of the walk below, which runs for every line of pass 2.
[[gnu::noinline]] void RecordLabelLine(RunState& state, std::uint16_t address) {
  state.vorn.labelLines.push_back({address, state.symbolName});
}

}  // namespace

void WriteLabelAt(RunState& state) {
  if (state.onePass) return;
  SymbolTable& table = state.symbols;
  SymbolEntry*& cursor = table.labelCursor;
  if (cursor == nullptr) cursor = &ListHead(state, SymbolKind::addressKind);
  const std::uint16_t address = state.currentAddress;
  while (cursor->value < address && cursor->next != nullptr) cursor = cursor->next;
  while (cursor->value == address) {
    if ((cursor->refFlags & labelledFlags) != 0) {
      table.currentSymbol = cursor;
      MakeSymbolName(state, SymbolKind::addressKind);
      WriteOutputLine(state, state.listingIndent, state.symbolName, ":");
      table.labelledAddresses[address] = true;
      if (state.vorn.collectReferences) RecordLabelLine(state, address);
      return;
    }
    if (cursor->next == nullptr) return;
    cursor = cursor->next;
  }
}

}  // namespace vorndis
