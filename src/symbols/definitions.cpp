// The definitions section after pass 2: equates of offsets and immediate
// values, data definitions, and the jump targets that got no label line.
#include <optional>
#include <string>

#include "control/hex_text.h"
#include "passes/output_writer.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

void WriteLocation(RunState& state, std::uint16_t address) {
  char digits[4];
  WriteOutputLine(state, state.listingIndent, "\t.LOC\t16'", HexDigits(digits, address, -2));
}

// Names `entry` as the current symbol.
void NameEntry(RunState& state, SymbolEntry& entry, SymbolKind kind) {
  state.symbols.currentSymbol = &entry;
  MakeSymbolName(state, kind);
}

void WriteEquates(RunState& state, SymbolKind kind) {
  for (SymbolEntry* entry = ListHead(state, kind).next; entry != nullptr; entry = entry->next) {
    if ((entry->state & usedInPass2) == 0) continue;
    NameEntry(state, *entry, kind);
    WriteOutputLine(state, state.listingIndent, state.symbolName, "\t=\t16'", state.hexText);
  }
}

void WriteDataDefinitions(RunState& state) {
  std::optional<std::uint16_t> expected;
  for (SymbolEntry* entry = ListHead(state, SymbolKind::addressKind).next; entry != nullptr; entry = entry->next) {
    if ((entry->state & usedInPass2) == 0 || (entry->refFlags & dataAccess) == 0) continue;
    if (!expected || *expected != entry->value) {
      expected = entry->value;
      WriteLocation(state, entry->value);
    }
    NameEntry(state, *entry, SymbolKind::addressKind);
    WriteOutputLine(state, state.listingIndent, state.symbolName, entry->size == 16 ? ":\t.BLK.16\t1" : ":\t.BLK.8\t1");
    *expected = static_cast<std::uint16_t>(*expected + (entry->size == 16 ? 2 : 1));
  }
}

// Every jump target used in pass 2 whose address got no label line: outside
// the image, inside an instruction, behind the label cursor or in a data area.
void WriteUnlabelledTargets(RunState& state) {
  std::optional<std::uint16_t> lastAddress;
  for (SymbolEntry* entry = ListHead(state, SymbolKind::addressKind).next; entry != nullptr; entry = entry->next) {
    if ((entry->refFlags & jumpTarget) == 0 || (entry->state & jumpUsedInPass2) == 0) continue;
    if (state.symbols.labelledAddresses[entry->value]) continue;
    if (lastAddress && *lastAddress == entry->value) continue;
    lastAddress = entry->value;
    WriteLocation(state, entry->value);
    NameEntry(state, *entry, SymbolKind::addressKind);
    WriteOutputLine(state, state.listingIndent, state.symbolName, ":");
  }
}

}  // namespace

void WriteSymbolDefinitions(RunState& state) {
  WriteOutputLine(state, "");
  WriteOutputLine(state, "");
  WriteEquates(state, SymbolKind::offsetKind);
  WriteOutputLine(state, "");
  WriteEquates(state, SymbolKind::immediateKind);
  WriteOutputLine(state, "");
  WriteOutputLine(state, "");
  WriteOutputLine(state, "");
  WriteDataDefinitions(state);
  WriteOutputLine(state, "");
  WriteUnlabelledTargets(state);
}

}  // namespace vorndis
