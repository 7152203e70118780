// The instruction decoder alone on short byte strings: one-pass mode and both
// passes of the two-pass mode over the same bytes.
//
// Input layout: two bytes of start address (high byte first), then the bytes
// to decode. Findings besides crashes: a line of no byte or of more than five,
// an undefined line of more than two bytes or with other items than its
// bytes, an address that does not follow the bytes read, a field beyond its
// capacity, and line boundaries that differ between the modes or passes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "decoder/decoder.h"
#include "fuzz_support.h"
#include "passes/output_line.h"
#include "passes/source_reader.h"
#include "symbols/symbols.h"

namespace {

using vorndis::RunState;
using vorndis::fuzzing::Finding;

constexpr int kLongestInstruction = 5;

// The bytes of one line in a ".8" line's item form: "16'" and the digits.
std::string UndefinedItems(const RunState& state) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string items;
  for (int i = 1; i <= state.byteCount; ++i) {
    const std::uint8_t b = state.instructionBytes[static_cast<std::size_t>(i)];
    if (!items.empty()) items += ',';
    items += "16'";
    if (b >= 16) items += kDigits[b >> 4];
    items += kDigits[b & 0x0F];
  }
  return items;
}

void CheckLine(RunState& state) {
  const vorndis::LineFields& fields = state.fields;
  if (state.byteCount < 1 || state.byteCount > kLongestInstruction) Finding("a line of no byte or more than five");
  if (static_cast<std::uint16_t>(state.instructionAddress + state.byteCount) != state.currentAddress) {
    Finding("the address does not follow the bytes read");
  }
  if (fields.mnemonic.empty()) Finding("a line without mnemonic");
  for (const vorndis::FieldText* text : {&fields.mnemonic, &fields.condition, &fields.operand1, &fields.operand2}) {
    if (text->size() > vorndis::kTextCapacity) Finding("a field beyond its capacity");
  }
  if (fields.mnemonic == ".8") {
    if (state.byteCount > 2) Finding("an undefined line of more than two bytes");
    const std::string items = UndefinedItems(state);
    if (fields.operand1.view().substr(0, items.size()) != items) Finding("an undefined line that hides its bytes");
  }
}

// Decodes every line of one pass; returns the byte count of each line.
std::vector<int> DecodePass(RunState& state) {
  std::vector<int> lengths;
  state.currentAddress = state.startAddress;
  while (!vorndis::AtImageEnd(state)) {
    state.lineBuffer.clear();
    state.fields = {};
    state.instructionAddress = state.currentAddress;
    state.instructionPosition = state.bytesRead;
    state.byteCount = 0;
    vorndis::DecodeInstruction(state);
    // Pass 1 writes no line, so only the passes that write have texts to check.
    if (vorndis::WritesText(state)) {
      CheckLine(state);
      vorndis::BuildOutputLine(state);
    }
    lengths.push_back(state.byteCount);
  }
  return lengths;
}

struct Decoding {
  vorndis::MemoryConsole console;
  vorndis::MemoryFileSystem files;
  RunState state{console, files};

  Decoding(const std::vector<std::uint8_t>& bytes, std::uint16_t start, bool onePass, bool listing) {
    files.AddImage("F.BIN", bytes);
    state.sourceFile = files.OpenImage("F.BIN");
    state.sourceOpen = true;
    state.startAddress = start;
    state.onePass = onePass;
    state.listing = listing;
    vorndis::InitSymbolTable(state);
    if (onePass) vorndis::CreateScratchSymbol(state);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  const auto start = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
  const std::vector<std::uint8_t> bytes(data + 2, data + size);

  Decoding onePass(bytes, start, true, (start & 1) != 0);
  onePass.state.secondPass = true;
  const std::vector<int> lengths = DecodePass(onePass.state);

  Decoding twoPass(bytes, start, false, (start & 1) == 0);
  twoPass.state.secondPass = false;
  if (DecodePass(twoPass.state) != lengths) Finding("pass 1 divides the bytes other than one-pass mode");
  vorndis::RewindSource(twoPass.state);
  twoPass.state.secondPass = true;
  if (DecodePass(twoPass.state) != lengths) Finding("pass 2 divides the bytes other than pass 1");
  return 0;
}
