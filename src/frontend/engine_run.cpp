#include "frontend/engine_run.h"

#include "areas/areas.h"
#include "control/console.h"
#include "control/fatal.h"
#include "control/run_steps.h"
#include "flow/flow_areas.h"
#include "flow/flow_map.h"
#include "flow/flow_output_plan.h"
#include "flow/flow_report.h"
#include "flow/word_ranges.h"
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

}  // namespace

FlowMap AnalyzeImage(std::span<const std::uint8_t> image, const EngineSettings& settings) {
  FlowInput input;
  input.image = image;
  input.base = settings.startAddress;
  input.entries = settings.entries;
  input.mayBeCode = settings.mayBeCode;
  input.hints = settings.hints;
  FlowMap map = AnalyzeFlow(input);
  ApplyWordRanges(map, settings.startAddress, settings.wordRanges);
  return map;
}

namespace {

// The areas found by following the program from its entry points, before
// pass 1; both passes then decode only the program areas.
FlowMap FindFlowAreas(RunState& state, std::span<const std::uint8_t> image, const EngineSettings& settings) {
  WriteConsoleLine(state, "Follow the program from its entry points.");
  FlowMap map = AnalyzeImage(image, settings);
  for (const std::string& warning : CutWarnings(map)) WriteConsoleWarning(state, warning);
  BuildFlowAreas(map, settings.startAddress, state.areas);
  PlanReadableData(image, settings.startAddress, map, state.areas);
  SplitDataAreasAtNames(state.areas, settings.startAddress, static_cast<std::uint32_t>(image.size()),
                        state.vorn.userNames);
  state.vorn.lineStarts = LineStarts(image, map, state.areas);
  state.vorn.entryPoints = map.entryPoints;
  state.vorn.areasBeforePassOne = true;
  state.vorn.dataForUnkeptBytes = true;
  state.vorn.labelsInData = true;
  state.vorn.immediateText = ImmediateText::numbers;
  state.vorn.oneDefinitionPerCell = true;
  return map;
}

// The user's names apply wherever their addresses appear: data lines get
// label lines (data areas are cut at the names), 16-bit immediates of a
// named value are written as the name, and each name inside the image is
// recorded so that it gets its label line.
void UseNames(RunState& state, std::size_t imageSize) {
  state.vorn.labelsInData = true;
  state.vorn.immediateText = ImmediateText::userNamedAddresses;
  for (const UserName& name : state.vorn.userNames) {
    if (static_cast<std::uint16_t>(name.address - state.startAddress) < imageSize) {
      state.vorn.namedAddresses.push_back(name.address);
    }
  }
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
  state.vorn.lineWriter = settings.lineWriter;
  if (!settings.crlf) state.outputLineEnd = OutputLineEnd::LineFeed();
  state.listingIndent = settings.listing ? "\t\t\t" : "";
  WriteTitle(state);
  InitSymbolTable(state);
  state.secondPass = true;
  state.startAddress = settings.startAddress;
  ChooseMode(state, settings.mode);
  state.vorn.userNames = settings.userNames;
  state.vorn.lineComments = settings.comments;
  state.vorn.userAnnotations =
      !state.vorn.userNames.empty() || !state.vorn.lineComments.empty() || state.vorn.lineWriter != nullptr;
  if (!state.onePass && !state.vorn.userNames.empty()) UseNames(state, image.size());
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
    if (settings.mode == DisMode::flow) {  // the record ends with what the analysis found
      for (const std::string& line : FlowSummary(result.flowMap)) WriteConsoleLine(state, line);
    }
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
