// The flow analysis: which bytes of a 6809 image are code, found by
// following the program from its entry points, and what the rest holds.
// A pure function of the image: no run state, no output.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "vorndis/types.h"

namespace vorndis {

enum class ByteClass : std::uint8_t {
  kInstructionStart,
  kInstructionByte,  // a further byte of the instruction that starts before it
  kData,
  kWords,  // 16-bit words: vector, jump and offset tables
  kString,
  kFill,  // a run of one byte value
};

// A run of 16-bit words found as a table.
struct WordTable {
  std::uint16_t address = 0;
  std::uint16_t count = 0;       // words
  bool codePointers = false;     // the values are entries
  bool offsets = false;          // the values are offsets to entries (position-independent code)
  std::uint16_t offsetBase = 0;  // offsets count from here; with `selfRelative` from each word
  bool selfRelative = false;
};

// What the user knows and the analysis cannot; the hints file fills it.
// Hints take precedence: data ranges are never code, pointer and offset
// tables are words whose targets are entries, argument bytes are data and
// the path goes on behind them.
struct FlowHints {
  using Range = AddressRange;
  std::vector<Range> code;      // an entry at each range's first byte; like -e, they replace the first-byte entry
  std::vector<Range> data;      // never code
  std::vector<Range> pointers;  // 16-bit code pointers
  struct OffsetTable {
    Range range;
    bool selfRelative = false;
    std::uint16_t base = 0;
  };
  std::vector<OffsetTable> offsets;
  struct ArgumentsAfterOpcode {
    std::uint8_t page = 0;  // 0, 0x10 or 0x11
    std::uint8_t opcode = 0;
    std::uint8_t count = 0;
  };
  std::vector<ArgumentsAfterOpcode> afterOpcode;
  struct ArgumentsAfterAddress {
    std::uint16_t address = 0;
    std::uint8_t count = 0;
  };
  std::vector<ArgumentsAfterAddress> afterAddress;
  struct RoutineArguments {
    std::uint16_t routine = 0;
    std::uint8_t count = 0;  // fixed bytes, when not a string
    bool string = false;
    std::uint8_t terminator = 0;  // ends the string and belongs to it
  };
  std::vector<RoutineArguments> routineArguments;
};

// Rules of the analysis that can be switched off, to measure what each brings.
struct FlowRules {
  bool inlineStrings = true;   // strings behind calls of routines that read them
  bool trapArguments = true;   // function codes behind SWI, SWI2, SWI3
  bool dispatchTables = true;  // tables behind JMP [A,X], JSR [B,X], JMP D,X
  bool codeAddresses = true;   // 16-bit immediates and PC-relative addresses that lead to likely code
  bool dataPointers = true;    // words in data that lead to likely code
  bool codeBehindCode = true;  // likely code right behind code
  // What the program reads (LDX #t then ,X; CMPX #t; LDA t), and messages, are not tried as code.
  bool dataReads = true;
  bool installedHandlers = true;  // an address loaded and at once stored needs less evidence to be code
  bool recordTables = true;       // so does a word in a table of keyword records whose other words lead to code
};

struct FlowInput {
  std::span<const std::uint8_t> image;
  std::uint16_t base = 0;              // address of the image's first byte
  std::vector<std::uint16_t> entries;  // -e entries
  // Per byte of the image: false where the byte can never be code (bytes
  // filled in between records). Empty: every byte may be code.
  std::vector<bool> mayBeCode;
  FlowHints hints;
  FlowRules rules;
};

struct FlowMap {
  std::vector<ByteClass> classes;          // one per image byte
  std::vector<std::uint16_t> entryPoints;  // every entry the code was followed from, ascending
  std::vector<WordTable> tables;           // ascending by address, the vector table included
};

FlowMap AnalyzeFlow(const FlowInput& input);

}  // namespace vorndis
