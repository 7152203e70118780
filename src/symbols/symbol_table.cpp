// Recording referenced values in three sorted lists, one per kind.
//
// The lists keep the order in which a plain walk from the head would place
// every entry; an ordered index of the runs of equal values and a hash of
// the address entries find that place in logarithmic time.
#include <string>

#include "control/console.h"
#include "control/fatal.h"
#include "control/hex_text.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

int KindIndex(RunState& state, SymbolKind kind) {
  const auto index = static_cast<int>(kind);
  if (index < 0 || index >= kSymbolKindCount) Fatal(state, FatalCode::unknownSymbolTable);
  return index;
}

SymbolEntry* NewSymbolEntry(RunState& state, std::uint16_t value, std::uint8_t size, std::uint8_t refFlags) {
  SymbolEntry& entry = state.symbols.pool.emplace_back();
  entry.value = value;
  entry.size = size;
  entry.refFlags = refFlags;
  entry.refAddress = state.instructionAddress;
  state.symbols.currentSymbol = &entry;
  return &entry;
}

void LinkAfter(SymbolEntry& before, SymbolEntry& entry) {
  entry.next = before.next;
  before.next = &entry;
}

// A new entry for the recording, linked in its place. Kept apart from the
// search, which most recordings end in: the search stays small.
[[gnu::noinline]] void CreateEntry(RunState& state, int kindIndex, std::uint16_t value, std::uint8_t size,
                                   std::uint8_t refFlags, bool valueKnown, std::uint64_t key) {
  SymbolTable& table = state.symbols;
  ListIndex& index = table.index[static_cast<std::size_t>(kindIndex)];
  SymbolEntry* entry = NewSymbolEntry(state, value, size, refFlags);
  const std::size_t number = table.pool.size() - 1;
  if (kindIndex == static_cast<int>(SymbolKind::addressKind)) table.addressEntries.Insert(table.pool, key, number);
  SymbolEntry& head = table.heads[static_cast<std::size_t>(kindIndex)];
  const int smaller = index.values.Predecessor(value);
  SymbolEntry& before = smaller < 0 ? head : index.RunLast(table.pool, static_cast<std::uint16_t>(smaller));
  if (!valueKnown) {
    LinkAfter(before, *entry);
    index.SetRunLast(table.pool, value, number);
    index.values.Insert(value);
  } else if (smaller < 0) {
    // The run of equal values begins the list: the new entry goes second.
    SymbolEntry& runFirst = *head.next;
    LinkAfter(runFirst, *entry);
    if (&index.RunLast(table.pool, value) == &runFirst) index.SetRunLast(table.pool, value, number);
  } else {
    // In front of the run of equal values.
    LinkAfter(before, *entry);
  }
}

// Finds the entry for the recording or creates it in its place; true when
// it was created.
bool FindOrCreate(RunState& state, int kindIndex, std::uint16_t value, std::uint8_t size, std::uint8_t refFlags) {
  SymbolTable& table = state.symbols;
  ListIndex& index = table.index[static_cast<std::size_t>(kindIndex)];
  const bool isAddress = kindIndex == static_cast<int>(SymbolKind::addressKind);
  const bool valueKnown = index.values.Contains(value);
  if (valueKnown && !isAddress) {
    table.currentSymbol = &index.RunLast(table.pool, value);  // offsets and immediate values: one entry per value
    return false;
  }
  const std::uint64_t key = AddressKey(value, size, refFlags, state.instructionAddress);
  if (valueKnown) {
    if (SymbolEntry* match = table.addressEntries.Find(table.pool, key)) {
      table.currentSymbol = match;
      return false;
    }
  }
  CreateEntry(state, kindIndex, value, size, refFlags, valueKnown, key);
  return true;
}

[[gnu::noinline]] void WarnNewSymbol(RunState& state, std::uint16_t value) {
  std::string line(kLineEnd);
  line += "New symbol in 2nd pass: 16'";
  AppendHexByte(line, static_cast<std::uint8_t>(value >> 8));
  AppendHexByte(line, static_cast<std::uint8_t>(value & 0xFF));
  WriteConsoleWarning(state, line);
}

}  // namespace

void InitSymbolTable(RunState& state) {
  state.symbolCount = 0;
  for (SymbolEntry& head : state.symbols.heads) head = SymbolEntry{};
}

void CreateScratchSymbol(RunState& state) { state.symbols.scratchSymbol = std::make_unique<SymbolEntry>(); }

SymbolEntry& ListHead(RunState& state, SymbolKind kind) {
  return state.symbols.heads[static_cast<std::size_t>(KindIndex(state, kind))];
}

namespace {

// One-pass mode keeps no list: every recording fills the scratch entry.
void RecordInScratch(RunState& state, std::uint16_t value, std::uint8_t size, std::uint8_t refFlags) {
  if (!state.symbols.scratchSymbol) CreateScratchSymbol(state);
  SymbolEntry& scratch = *state.symbols.scratchSymbol;
  scratch = SymbolEntry{nullptr, value, size, refFlags, 0, state.instructionAddress};
  state.symbols.currentSymbol = &scratch;
}

void RecordInList(RunState& state, int kindIndex, std::uint16_t value, std::uint8_t size, std::uint8_t refFlags) {
  if (FindOrCreate(state, kindIndex, value, size, refFlags)) {
    ++state.symbolCount;
    if (state.secondPass) WarnNewSymbol(state, value);
  }
  if (state.secondPass) {
    SymbolEntry& entry = *state.symbols.currentSymbol;
    if ((entry.refFlags & labelledFlags) != 0) entry.state |= jumpUsedInPass2;
    entry.state |= usedInPass2;
  }
}

bool IsRelativeBranch(const RunState& state) {
  const std::uint8_t first = state.instructionBytes[1];
  const std::uint8_t second = state.instructionBytes[2];
  if (first == 0x10) return state.byteCount >= 2 && (second & 0xF0) == 0x20;         // long conditional branches
  return (first & 0xF0) == 0x20 || first == 0x8D || first == 0x16 || first == 0x17;  // Bcc, BSR, LBRA, LBSR
}

ReferenceKind KindOfReference(const RunState& state, SymbolKind kind, std::uint8_t refFlags) {
  if (kind != SymbolKind::addressKind || (refFlags & namedValue) != 0) return ReferenceKind::immediate;
  if ((refFlags & dataAccess) != 0) return ReferenceKind::readOrWrite;
  // A word of a table in a data area is a jump or call through it.
  const bool inData = state.currentArea != nullptr && !state.currentArea->isProgram;
  return !inData && IsRelativeBranch(state) ? ReferenceKind::branch : ReferenceKind::callOrJump;
}

[[gnu::noinline]] void CollectReference(RunState& state, SymbolKind kind, std::uint8_t refFlags) {
  // The addresses after instructions that do not fall through, and the
  // entries recorded before the first line, are no references.
  if (refFlags == flowBreak || state.byteCount == 0 || state.onePass) return;
  state.vorn.references.push_back({state.symbolName, state.instructionAddress, KindOfReference(state, kind, refFlags)});
}

}  // namespace

bool NameJumpTargetAt(RunState& state, std::uint16_t value) {
  SymbolTable& table = state.symbols;
  constexpr auto kAddresses = static_cast<std::size_t>(SymbolKind::addressKind);
  const ListIndex& index = table.index[kAddresses];
  if (state.onePass || !index.values.Contains(value)) return false;
  // The run of `value` begins behind the last entry of the smaller values.
  const int smaller = index.values.Predecessor(value);
  SymbolEntry* entry =
      smaller < 0 ? table.heads[kAddresses].next : index.RunLast(table.pool, static_cast<std::uint16_t>(smaller)).next;
  for (; entry != nullptr && entry->value == value; entry = entry->next) {
    if ((entry->refFlags & labelledFlags) == 0) continue;
    table.currentSymbol = entry;
    MakeSymbolName(state, SymbolKind::addressKind);
    return true;
  }
  return false;
}

const NameText& RecordSymbol(RunState& state, std::uint16_t value, std::uint8_t size, std::uint8_t refFlags,
                             SymbolKind kind) {
  const int kindIndex = KindIndex(state, kind);
  if (state.onePass) {
    RecordInScratch(state, value, size, refFlags);
  } else {
    RecordInList(state, kindIndex, value, size, refFlags);
  }
  // Pass 1 writes no line, so its recordings need no name.
  if (state.onePass || state.secondPass) {
    MakeSymbolName(state, kind);
    if (state.vorn.collectReferences) CollectReference(state, kind, refFlags);
  }
  return state.symbolName;
}

}  // namespace vorndis
