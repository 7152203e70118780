// The flow analysis: which bytes of a 6809 image are code, found by
// following the program from its entry points, and what the rest holds.
// A pure function of the image: no run state, no output.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "vorndis/types.h"

namespace vorndis {

struct CodeModel;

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
  // Every byte is code, decoded in sequence from the first; the paths from
  // there are followed as from entries. Like -e, they replace the first-byte entry.
  std::vector<Range> code;
  std::vector<Range> data;      // never code
  std::vector<Range> pointers;  // 16-bit code pointers
  struct OffsetTable {
    Range range;
    bool selfRelative = false;
    std::uint16_t base = 0;
  };
  std::vector<OffsetTable> offsets;
  // A table of records of `every` bytes whose word at byte `at` is a code
  // pointer, or an offset as in an OffsetTable; the other bytes are data.
  struct RecordTable {
    Range range;
    std::uint8_t every = 2;
    std::uint8_t at = 0;
    bool offsets = false;
    bool selfRelative = false;
    std::uint16_t base = 0;
  };
  std::vector<RecordTable> records;
  std::vector<Range> strings;  // text, never code
  struct ArgumentsAfterOpcode {
    std::uint8_t page = 0;  // 0, 0x10 or 0x11
    std::uint8_t opcode = 0;
    std::uint8_t count = 0;  // fixed bytes, when not a string
    bool string = false;     // a string ended by `terminator`, which belongs to it
    std::uint8_t terminator = 0;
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
  // What nothing reaches is code where it decodes as real code does (code_model.h); `codeModel` replaces the
  // learned model when given (the benchmark's leave-one-out trials).
  bool scoredStretches = true;
  const CodeModel* codeModel = nullptr;
  bool argumentVotes = true;      // bytes behind each routine's calls (and each trap) by a vote over its sites
  bool skipBytes = true;          // a path into the operand of CMPX # or BRN: the opcode is a skip byte, data
  bool trustedEntries = true;     // a path from a vector or a given entry is cut where it fails, never undone
  bool evidenceTables = true;     // runs of three words or more in what is left whose values lead to code
  bool fillIsData = true;         // runs of zero or FF bytes are never code
  bool tableBoundaries = true;    // ... and a table amid unknown bytes needs five words and one to known code
  bool routinePlaces = true;      // ... and, leading to no known code, half its targets right behind a path end
  bool keywordRecords = true;     // three records or more of a name, its end and a word that leads to code
  bool textIsNoTable = true;      // ... and words that are all printable bytes are text
  bool jumpBlocks = true;         // runs of three JMP or LBRA instructions or more whose targets decode
  bool dataBeforeRoutine = true;  // guessed code gains nothing by running on into a routine's entry
  bool testsNeedFlags = true;     // guessed code never starts with a conditional branch
};

// Where an entry the code was followed from came from (what `vorn dis --why`
// shows). The user's entries, the hints and the vectors are trusted: a path
// from one is cut where it cannot go on, never undone.
enum class EntrySource : std::uint8_t {
  kVector,     // a 6809 vector in the image
  kGiven,      // -e, or an `entry` hint
  kCodeHint,   // the first byte of a `code` hint
  kTableHint,  // a word of a `pointers`, `offsets` or `records` hint
  kFirstByte,  // the first byte, when nothing else is known
  kTable,      // a word of a table found in the code
  kPointer,    // the pointer of JMP [addr] or JSR [addr]
  kEvidence,   // what no path reached, taken because it looks like code
};

struct EntryRecord {
  std::uint16_t address = 0;
  EntrySource source = EntrySource::kEvidence;
};

// Why a path from a trusted entry could not go on.
enum class CutCause : std::uint8_t {
  kUndefined,    // an undefined opcode, post-byte or register code
  kLeavesImage,  // the next instruction or its arguments lie outside the image
  kOverlap,      // the next instruction overlaps what is known to be something else
  kNotCode,      // the next instruction holds bytes that are never code (fill, bytes between records)
};

// A path from a trusted entry, cut after the last instruction that can stand.
struct CutPath {
  std::uint16_t entry = 0;
  std::uint16_t place = 0;  // the instruction that could not be decoded or placed
  CutCause cause = CutCause::kUndefined;
  bool cutAfterInstruction = false;  // something stands: the path ends after `cutAfter`
  std::uint16_t cutAfter = 0;
  bool afterCall = false;        // `cutAfter` is a call or a software interrupt
  bool afterTrap = false;        // a software interrupt
  std::uint16_t callTarget = 0;  // the routine that call calls, when known
  bool callTargetKnown = false;
  std::uint8_t trapPage = 0;  // 0, 0x10 or 0x11 for SWI, SWI2, SWI3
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
  std::vector<EntryRecord> entries;        // where each entry came from, in the order found (first source only)
  std::vector<CutPath> cuts;               // paths of trusted entries cut short, in the order found
  std::vector<FlowHints::Range> texts;     // the strings of the hints, written as text
  std::vector<bool> failedStart;           // per image byte: a path began there and was undone
};

FlowMap AnalyzeFlow(const FlowInput& input);

}  // namespace vorndis
