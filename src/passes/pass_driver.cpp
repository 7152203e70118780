// The passes over the image, one output line at a time, and the end of the
// output with the line and symbol counts.
#include <string>

#include "areas/areas.h"
#include "control/console.h"
#include "control/fatal.h"
#include "decoder/decoder.h"
#include "passes/output_line.h"
#include "passes/output_writer.h"
#include "passes/pass_driver.h"
#include "passes/source_reader.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

constexpr int kLinesPerStar = 100;

// Flow mode, pass 2: an instruction whose text does not keep its bytes
// becomes a ".8" line; any other gets the character of its immediate.
void FinishFlowInstruction(RunState& state) {
  if (!TextKeepsBytes(state)) {
    state.vorn.immediateCharacter = 0;
    FormatInstructionAsData(state);
    return;
  }
  if (state.vorn.immediateCharacter != 0) AppendImmediateCharacter(state);
}

void ClearLine(RunState& state) {
  state.lineBuffer.clear();
  state.fields.condition.clear();
  state.fields.operand1.clear();
  state.fields.operand2.clear();
  state.instructionAddress = state.currentAddress;
  state.instructionPosition = state.bytesRead;
  state.byteCount = 0;
}

// Pass 2 of area detection (and both passes when the areas are known before
// pass 1): the line belongs to the area that holds its position; the driver
// moves at most one area per line.
[[gnu::always_inline]] inline void DecodeAreaLine(RunState& state) {
  if (state.currentArea == nullptr) Fatal(state, FatalCode::areaTreeTruncated);
  if (state.instructionPosition >= state.currentArea->end) {
    state.currentArea = state.currentArea->next;
    if (state.currentArea == nullptr) Fatal(state, FatalCode::areaTreeTruncated);
  }
  if (state.currentArea->isProgram) {
    if (state.secondPass) WriteLabelAt(state);
    state.readPastEnd = false;  // only the flow mode looks at it, on program lines
    DecodeInstruction(state);
    if (state.vorn.dataForUnkeptBytes && state.secondPass) FinishFlowInstruction(state);
  } else {
    FormatData(state);
  }
}

// What each line of the pass takes, decided once at the start of the pass.
enum class LineWork : std::uint8_t {
  instruction,          // pass 1, and one-pass mode (which writes no labels)
  labelledInstruction,  // pass 2 of "Disassemble all"
  areaLine,             // by the area of the line
};

LineWork LineWorkOfPass(const RunState& state) {
  if (!state.secondPass) return state.vorn.areasBeforePassOne ? LineWork::areaLine : LineWork::instruction;
  if (!state.disassembleAll) return LineWork::areaLine;
  return state.onePass ? LineWork::instruction : LineWork::labelledInstruction;
}

void DecodeLine(RunState& state, LineWork work) {
  switch (work) {
    case LineWork::instruction: DecodeInstruction(state); break;
    case LineWork::labelledInstruction:
      WriteLabelAt(state);
      DecodeInstruction(state);
      break;
    case LineWork::areaLine: DecodeAreaLine(state); break;
  }
}

// With the areas known before pass 1, each pass starts at the first area,
// and each entry point is a jump target in both passes, so that it gets a
// label even when nothing in the image refers to it.
void StartPassOverKnownAreas(RunState& state) {
  state.currentArea = state.areas.head;
  state.byteCount = 0;
  for (const std::uint16_t entry : state.vorn.entryPoints) {
    state.instructionAddress = entry;
    RecordSymbol(state, entry, 16, jumpTarget, SymbolKind::addressKind);
  }
}

// The addresses the user named inside the image are named values in both
// passes: each gets a label line, or a definition where no line starts.
void RecordNamedAddresses(RunState& state) {
  state.byteCount = 0;
  for (const std::uint16_t address : state.vorn.namedAddresses) {
    state.instructionAddress = address;
    RecordSymbol(state, address, 16, namedValue, SymbolKind::addressKind);
  }
}

void RunOnePass(RunState& state) {
  const LineWork work = LineWorkOfPass(state);
  while (!AtImageEnd(state)) {
    ClearLine(state);
    DecodeLine(state, work);
    ++state.lineCount;
    --state.progressCountdown;
    if (state.secondPass) WriteFieldsLine(state);
    if (state.progressCountdown == 0) {
      WriteConsole(state, "*");
      state.progressCountdown = kLinesPerStar;
    }
  }
  WriteConsole(state, kLineEnd);
}

void BetweenPasses(RunState& state) {
  state.endAddress = state.currentAddress;
  state.imageSize = state.bytesRead;
  RecordSymbol(state, state.endAddress, 16, flowBreak, SymbolKind::addressKind);
  RewindSource(state);
  PrepareAreas(state);
}

void WriteEnd(RunState& state) {
  if (state.onePass) {
    WriteConsoleLine(state, "Lines: " + std::to_string(state.lineCount));
    return;
  }
  WriteSymbolDefinitions(state);
  state.lineBuffer = "Lines/Symbols: ";
  const std::string counts = std::to_string(state.lineCount) + "/" + std::to_string(state.symbolCount);
  WriteConsoleLine(state, state.lineBuffer + counts);
  WriteOutputLine(state, state.listingIndent + "\t.END");
  WriteOutputLine(state, state.listingIndent + state.lineBuffer + counts);
}

}  // namespace

void ResetPass(RunState& state) {
  state.lineCount = 0;
  state.progressCountdown = kLinesPerStar;
  state.currentAddress = state.startAddress;
  if (state.secondPass) state.symbols.labelCursor = &state.symbols.heads[0];
}

void RunPasses(RunState& state) {
  for (;;) {
    ResetPass(state);
    state.secondPass = !state.secondPass;
    WriteConsole(state, kLineEnd);
    if (state.onePass) {
      state.secondPass = true;
    } else {
      WriteConsoleLine(state, state.secondPass ? "2nd pass" : "1st pass");
    }
    if (state.vorn.areasBeforePassOne) StartPassOverKnownAreas(state);
    if (!state.vorn.namedAddresses.empty()) RecordNamedAddresses(state);
    RunOnePass(state);
    if (state.secondPass) break;
    BetweenPasses(state);
  }
  WriteEnd(state);
}

}  // namespace vorndis
