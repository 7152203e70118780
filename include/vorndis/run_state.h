// RunState: everything one run knows, owned by the run and passed by
// reference to every operation.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vorndis/line_writer.h"
#include "vorndis/output_buffer.h"
#include "vorndis/platform.h"
#include "vorndis/symbol_index.h"
#include "vorndis/types.h"

namespace vorndis {

inline constexpr std::size_t kLineBufferCapacity = 255;
inline constexpr std::size_t kTextCapacity = 60;
inline constexpr std::size_t kShortTextCapacity = 20;
inline constexpr std::size_t kAnswerCapacity = 15;
inline constexpr int kAnswerSlots = 10;
inline constexpr int kMaxLineBytes = 8;

struct SymbolTable {
  // One head per kind; a head is not a symbol, its `next` leads to the list.
  std::array<SymbolEntry, kSymbolKindCount> heads{};
  // Each list indexed by value, so that a recording finds its place without
  // walking the list.
  std::array<ListIndex, kSymbolKindCount> index;
  // Address entries by what makes them distinct: value, size, flags and, for
  // jump targets, the jumping instruction.
  AddressEntryIndex addressEntries;
  // Entries live here until the run ends; the lists only link them.
  SymbolPool pool;
  std::unique_ptr<SymbolEntry> scratchSymbol;
  SymbolEntry* currentSymbol = nullptr;
  SymbolEntry* labelCursor = nullptr;
  // Addresses that got a label line in pass 2.
  std::vector<bool> labelledAddresses = std::vector<bool>(65536, false);
};

struct AreaList {
  std::deque<AreaEntry> pool;
  AreaEntry* head = nullptr;
};

// The line end of the output file: CR LF, or LF alone for a Unix stream.
// Both fit the two characters that every line copies in one block.
struct OutputLineEnd {
  char text[2] = {'\r', '\n'};
  std::size_t size = 2;
  std::string_view view() const { return {text, size}; }
  static OutputLineEnd LineFeed() { return {{'\n', '\n'}, 1}; }
};

// Positions of the image that the user says are code or data; area
// detection follows them over what it found.
struct ForcedArea {
  std::uint32_t first = 0;
  std::uint32_t end = 0;  // just past the last position
  bool isProgram = false;
};

// A name the user gave an address: it replaces the generated name of every
// address entry of that value.
struct UserName {
  std::uint16_t address = 0;
  NameText name;
};

// A comment the user gave an address: written after the line that holds it.
struct LineComment {
  std::uint16_t address = 0;
  std::string text;
};

// How an instruction (or a table word) refers to a value.
enum class ReferenceKind : std::uint8_t { callOrJump, branch, readOrWrite, immediate };

// A name as a reference keeps it: its characters alone (a NameText has room
// for block copies behind them, 96 bytes in all), so that the references of
// a 64 KB image take about 1 MB.
struct ReferenceName {
  std::array<char, NameText::kCapacity> text{};
  std::uint8_t size = 0;

  ReferenceName() = default;
  ReferenceName(std::string_view name)  // NOLINT: names convert freely
      : size(static_cast<std::uint8_t>(name.size() < text.size() ? name.size() : text.size())) {
    std::memcpy(text.data(), name.data(), size);
  }
  ReferenceName(const char* name) : ReferenceName(std::string_view(name)) {}  // NOLINT
  ReferenceName(const NameText& name) : ReferenceName(name.view()) {}         // NOLINT
  std::string_view view() const { return {text.data(), size}; }
};

// One reference met in pass 2: the name it got and the address of the line
// that made it.
struct Reference {
  ReferenceName name;
  std::uint16_t from = 0;
  ReferenceKind kind = ReferenceKind::callOrJump;
};

// How immediate operands are written: as equates (I_ names and their
// definitions, as vorndis does); as equates except a 16-bit value the user
// named, which is written as that name; or as numbers, except a 16-bit value
// that is the address of a line of the output or a named address.
enum class ImmediateText : std::uint8_t { equates, userNamedAddresses, numbers };

// What the engine does for the front end vorn only, in one record: the
// classic program leaves every field at its default, and each hot path tests
// one of them once.
struct VornState {
  // The area search saves as many places as it needs instead of stopping
  // with "Analyze stack overflow" after 60.
  bool unboundedAreaSearch = false;
  // The areas were found before pass 1 (by following the program from its
  // entry points): both passes decode only the program areas, and the
  // entries are recorded as jump targets at the start of each pass.
  bool areasBeforePassOne = false;
  std::vector<std::uint16_t> entryPoints;
  // Both sorted by address; empty in the classic program.
  std::vector<UserName> userNames;
  std::vector<LineComment> lineComments;
  // Set when either of the two holds anything, or the run has a lineWriter:
  // the one flag that the line and name paths test, so that a run without
  // them pays a byte's test.
  bool userAnnotations = false;
  std::vector<ForcedArea> forcedAreas;
  // An instruction whose text does not stand for its bytes alone is written
  // as a ".8" line with the instruction in a comment, so that assembling
  // the text gives back every byte.
  bool dataForUnkeptBytes = false;
  // Flow mode and runs with names: data lines get label lines, as
  // instructions do, and the user's names are recorded as addresses to
  // name at the start of each pass.
  bool labelsInData = false;
  std::vector<std::uint16_t> namedAddresses;  // the user's names inside the image
  ImmediateText immediateText = ImmediateText::equates;
  // Per image position, whether a line of the output starts there (flow
  // mode: known before pass 1).
  std::vector<std::uint8_t> lineStarts;  // 1 where a line starts
  // The printable byte of the line's immediate, for its comment; 0: none.
  std::uint8_t immediateCharacter = 0;
  // A cell used as a byte and as a word is defined once, as a word.
  bool oneDefinitionPerCell = false;
  // Cross-references: with collectReferences, pass 2 keeps every reference
  // and the name of every label line by its address.
  bool collectReferences = false;
  std::vector<Reference> references;
  std::vector<UserName> labelLines;
  // Another notation for every line; none in the classic program. A run
  // with one has userAnnotations set too.
  LineWriter* lineWriter = nullptr;
};

struct RunState {
  RunState(Console& console, FileSystem& files) : console(console), files(files) {}
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  Console& console;
  FileSystem& files;

  // Set-up and files.
  std::string lineBuffer;
  int commandLength = 0;
  int scanPos = 1;
  std::string fileName;
  std::string imageName;  // kept for reports after fileName became the output name
  std::unique_ptr<ImageFile> sourceFile;
  std::unique_ptr<OutputFile> outputFile;
  bool sourceOpen = false;
  bool outputOpen = false;
  bool listing = false;
  bool showAnswers = false;
  std::string listingIndent;
  std::array<std::string, kAnswerSlots + 1> answers{};  // slots 1 to 10
  int answerIndex = 0;
  std::string currentAnswer;

  // Mode and start address.
  std::uint16_t startAddress = 0;
  bool onePass = false;
  bool disassembleAll = true;
  bool secondPass = false;
  std::string processorName;
  // What the engine does for vorn only; vorndis leaves it at its defaults.
  VornState vorn;

  // Source reader.
  std::vector<std::uint8_t> readBuffer;
  std::size_t readPos = 0;
  std::size_t readLength = 0;
  std::uint32_t bytesRead = 0;  // position of the next byte in the image
  std::uint16_t currentAddress = 0;
  int byteValue = 0;
  std::uint16_t wordValue = 0;
  int byteCount = 0;
  bool readPastEnd = false;  // the line's instruction reached past the image's end
  std::array<std::uint8_t, kMaxLineBytes + 1> instructionBytes{};  // entries 1 to 8

  // Output writer: text waiting to be written to outputFile.
  OutputBuffer outputPending;
  OutputLineEnd outputLineEnd;

  // Pass state and counts.
  std::int32_t lineCount = 0;
  int progressCountdown = 100;
  std::uint16_t instructionAddress = 0;
  std::uint32_t instructionPosition = 0;
  std::uint16_t endAddress = 0;
  std::uint32_t imageSize = 0;  // bytes in the image, known after pass 1
  std::int32_t symbolCount = 0;

  // The line being built.
  LineFields fields;
  int opcode = 0;
  FieldText registerName;
  NameText symbolName;
  NameText hexText;

  SymbolTable symbols;
  AreaList areas;
  AreaEntry* currentArea = nullptr;
};

}  // namespace vorndis
