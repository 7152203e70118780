#include "frontend/engine_run.h"

#include <algorithm>

#include "control/console.h"
#include "control/fatal.h"
#include "control/run_steps.h"
#include "flow/flow_areas.h"
#include "flow/flow_map.h"
#include "frontend/engine_adapters.h"
#include "passes/output_writer.h"
#include "passes/pass_driver.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

// Hands the engine an output it may close and release; the caller keeps
// the real one.
class BorrowedOutput : public OutputFile {
 public:
  explicit BorrowedOutput(OutputFile& target) : target_(target) {}
  void Write(std::string_view text) override { target_.Write(text); }
  bool Close() override { return target_.Close(); }

 private:
  OutputFile& target_;
};

// A forced range of addresses as positions in the image.
ForcedArea ForcedPositions(const AddressRange& range, bool isProgram, const EngineSettings& settings) {
  const auto first = static_cast<std::uint16_t>(range.first - settings.startAddress);
  const auto last = static_cast<std::uint16_t>(range.last - settings.startAddress);
  return {first, std::uint32_t{last} + 1, isProgram};
}

// The user's word ranges become tables of 16-bit data, whatever the
// analysis made of them.
void MarkWordRanges(FlowMap& map, std::uint16_t base, const std::vector<AddressRange>& ranges) {
  for (const AddressRange& range : ranges) {
    const std::size_t first = static_cast<std::uint16_t>(range.first - base);
    const std::size_t last = static_cast<std::uint16_t>(range.last - base);
    for (std::size_t i = first; i <= last && i < map.classes.size(); ++i) map.classes[i] = ByteClass::kWords;
    WordTable table;
    table.address = range.first;
    table.count = static_cast<std::uint16_t>((last - first + 1) / 2);
    map.tables.push_back(table);
  }
  std::sort(map.tables.begin(), map.tables.end(),
            [](const WordTable& a, const WordTable& b) { return a.address < b.address; });
}

// The areas found by following the program from its entry points, before
// pass 1; both passes then decode only the program areas.
FlowMap FindFlowAreas(RunState& state, std::span<const std::uint8_t> image, const EngineSettings& settings) {
  WriteConsoleLine(state, "Follow the program from its entry points.");
  FlowInput input;
  input.image = image;
  input.base = settings.startAddress;
  input.entries = settings.entries;
  input.mayBeCode = settings.mayBeCode;
  input.hints = settings.hints;
  FlowMap map = AnalyzeFlow(input);
  MarkWordRanges(map, settings.startAddress, settings.wordRanges);
  BuildFlowAreas(map, settings.startAddress, state.areas);
  state.vorn.entryPoints = map.entryPoints;
  state.vorn.areasBeforePassOne = true;
  state.vorn.dataForUnkeptBytes = true;
  return map;
}

// The answers vorndis would have asked for, and the same console lines.
void ChooseMode(RunState& state, DisMode mode) {
  state.onePass = mode == DisMode::onePass;
  state.disassembleAll = mode != DisMode::areas && mode != DisMode::flow;
  state.vorn.unboundedAreaSearch = true;
  if (state.onePass) {
    WriteConsoleLine(state, "Disassemble in one pass. No symbol list. No addresses.");
    CreateScratchSymbol(state);
  } else {
    WriteConsoleLine(state, state.disassembleAll     ? "Disassemble all."
                            : mode == DisMode::areas ? "Program area must be in the beginning."
                                                     : "Find the code from the entry points.");
  }
}

void Prepare(RunState& state, std::span<const std::uint8_t> image, const EngineSettings& settings,
             EngineResult& result) {
  state.fileName = settings.title.substr(0, kTextCapacity);
  state.listing = settings.listing;
  if (!settings.crlf) state.outputLineEnd = OutputLineEnd::LineFeed();
  state.listingIndent = settings.listing ? "\t\t\t" : "";
  WriteTitle(state);
  InitSymbolTable(state);
  state.secondPass = true;
  state.startAddress = settings.startAddress;
  ChooseMode(state, settings.mode);
  state.vorn.userNames = settings.userNames;
  state.vorn.lineComments = settings.comments;
  state.vorn.userAnnotations = !state.vorn.userNames.empty() || !state.vorn.lineComments.empty();
  state.vorn.collectReferences = settings.collectReferences;
  for (const AddressRange& range : settings.forcedCode)
    state.vorn.forcedAreas.push_back(ForcedPositions(range, true, settings));
  for (const AddressRange& range : settings.forcedData)
    state.vorn.forcedAreas.push_back(ForcedPositions(range, false, settings));
  if (settings.mode == DisMode::flow) result.flowMap = FindFlowAreas(state, image, settings);
  WriteHeader(state);
}

}  // namespace

EngineResult RunEngine(std::span<const std::uint8_t> image, const EngineSettings& settings, Console& console,
                       OutputFile& output) {
  struct NoFiles : FileSystem {
    std::unique_ptr<ImageFile> OpenImage(const std::string&) override { return nullptr; }
    std::unique_ptr<OutputFile> CreateOutput(const std::string&) override { return nullptr; }
  } noFiles;
  RunState state(console, noFiles);
  state.sourceFile = std::make_unique<SpanImage>(image);
  state.sourceOpen = true;
  state.outputFile = std::make_unique<BorrowedOutput>(output);
  state.outputOpen = true;
  EngineResult result;
  try {
    Prepare(state, image, settings, result);
    RunPasses(state);
    FlushOutput(state);  // a failed write is reported with its cause, not as a failed close
  } catch (const FatalError& fatal) {
    state.outputPending.clear();
    throw EngineFailure(fatal.message);
  }
  if (!CloseFiles(state)) throw IoError(settings.outputName + ": cannot be closed");
  result.references = std::move(state.vorn.references);
  result.labelLines = std::move(state.vorn.labelLines);
  return result;
}

}  // namespace vorndis
