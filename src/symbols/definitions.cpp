// The definitions section after pass 2: equates of offsets and immediate
// values, data definitions, and the jump targets that got no label line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The definition's directive, its length known without counting.
std::string_view BlockOf(std::uint8_t size) {
  return size == 16 ? std::string_view(":\t.BLK.16\t1") : std::string_view(":\t.BLK.8\t1");
}

// The classic program's definitions: one per entry.
void WriteEveryDataDefinition(RunState& state) {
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
// the image, inside an instruction, behind the label cursor or in a data
// area. Flattened, as the one loop was before the flow mode had its own.
[[gnu::flatten]] void WriteEveryUnlabelledTarget(RunState& state) {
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

bool IsUsedData(const SymbolEntry& entry) {
  return (entry.state & usedInPass2) != 0 && (entry.refFlags & dataAccess) != 0;
}

// With oneDefinitionPerCell, the entries of one address read with both
// widths get the one definition of the word: the widest of the run.
std::uint8_t DefinedSize(const RunState& state, const SymbolEntry& entry) {
  std::uint8_t size = entry.size;
  if (!state.vorn.oneDefinitionPerCell) return size;
  for (const SymbolEntry* other = entry.next; other != nullptr && other->value == entry.value; other = other->next) {
    if (IsUsedData(*other) && other->size > size) size = other->size;
  }
  return size;
}

// A name the user gave is defined once: by its label line, else by its
// first definition here.
bool DefinedAlready(const RunState& state, const SymbolEntry& entry, const std::vector<bool>& userDefined) {
  if (!state.vorn.userAnnotations || !HasUserName(state, entry.value)) return false;
  return state.symbols.labelledAddresses[entry.value] || userDefined[entry.value];
}

[[gnu::noinline]] void WriteDataDefinitions(RunState& state, std::vector<bool>& userDefined) {
  std::optional<std::uint16_t> expected;
  std::optional<std::uint16_t> lastCell;
  for (SymbolEntry* entry = ListHead(state, SymbolKind::addressKind).next; entry != nullptr; entry = entry->next) {
    if (!IsUsedData(*entry)) continue;
    if (state.vorn.oneDefinitionPerCell && lastCell == entry->value) continue;
    if (DefinedAlready(state, *entry, userDefined)) continue;
    lastCell = entry->value;
    if (!expected || *expected != entry->value) {
      expected = entry->value;
      WriteLocation(state, entry->value);
    }
    const std::uint8_t size = DefinedSize(state, *entry);
    NameEntry(state, *entry, SymbolKind::addressKind);
    WriteOutputLine(state, state.listingIndent, state.symbolName, BlockOf(size));
    *expected = static_cast<std::uint16_t>(*expected + (size == 16 ? 2 : 1));
    if (state.vorn.userAnnotations) userDefined[entry->value] = true;
  }
}

// Every jump target (or named value) used in pass 2 whose address got no
// label line: outside the image, inside an instruction, behind the label
// cursor or in a data area.
[[gnu::noinline]] void WriteUnlabelledTargets(RunState& state, const std::vector<bool>& userDefined) {
  std::optional<std::uint16_t> lastAddress;
  for (SymbolEntry* entry = ListHead(state, SymbolKind::addressKind).next; entry != nullptr; entry = entry->next) {
    if ((entry->refFlags & labelledFlags) == 0 || (entry->state & jumpUsedInPass2) == 0) continue;
    if (state.symbols.labelledAddresses[entry->value]) continue;
    if (lastAddress && *lastAddress == entry->value) continue;
    if (DefinedAlready(state, *entry, userDefined)) continue;
    lastAddress = entry->value;
    WriteLocation(state, entry->value);
    NameEntry(state, *entry, SymbolKind::addressKind);
    WriteOutputLine(state, state.listingIndent, state.symbolName, ":");
  }
}

// The flow mode's definitions and those of a run with names: each name once.
[[gnu::noinline]] void WriteDefinitionsOnce(RunState& state) {
  // The addresses whose user name a definition gave (with names only).
  std::vector<bool> userDefined(state.vorn.userAnnotations ? 65536 : 0, false);
  WriteDataDefinitions(state, userDefined);
  WriteOutputLine(state, "");
  WriteUnlabelledTargets(state, userDefined);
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
  if (state.vorn.oneDefinitionPerCell || state.vorn.labelsInData) {
    WriteDefinitionsOnce(state);
    return;
  }
  WriteEveryDataDefinition(state);
  WriteOutputLine(state, "");
  WriteEveryUnlabelledTarget(state);
}

}  // namespace vorndis
