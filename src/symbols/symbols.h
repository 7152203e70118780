// The symbol table: recording referenced values, naming them, the labels of
// pass 2 and the definitions section.
#pragma once

#include <cstdint>
#include <string>

#include "vorndis/run_state.h"

namespace vorndis {

void InitSymbolTable(RunState& state);
// The one entry that every recording of one-pass mode fills.
void CreateScratchSymbol(RunState& state);

// Records a value the code refers to; leaves the entry in currentSymbol and
// returns its name (also left in symbolName, its digits in hexText). Pass 1
// writes no line and makes no name.
const NameText& RecordSymbol(RunState& state, std::uint16_t value, std::uint8_t size, std::uint8_t refFlags,
                             SymbolKind kind);

// When some instruction jumps to `value`, or the output names it (it has a
// label or a definition),
// names that entry into symbolName and returns true; records nothing.
bool NameJumpTargetAt(RunState& state, std::uint16_t value);

// Whether the user gave `address` a name.
bool HasUserName(const RunState& state, std::uint16_t address);

// The value as a plain number (16' and its digits, as one-pass mode writes
// it) into symbolName; records nothing.
const NameText& NumberName(RunState& state, std::uint16_t value, std::uint8_t size);

// Names currentSymbol, as an entry of the given kind.
void MakeSymbolName(RunState& state, SymbolKind kind);

SymbolEntry& ListHead(RunState& state, SymbolKind kind);

void WriteLabelAt(RunState& state);
void WriteSymbolDefinitions(RunState& state);

}  // namespace vorndis
