/*
 * Runs one disassembly from the options to the committed output files. Disassemble checks the
 * options and file names, loads the image, builds the engine settings and lays the hints over
 * them. It then either explains one address on standard output and stops, or writes the text with
 * its optional page, hint warnings and suggested hints. A copy of the settings from before the
 * hints lets the flow report compare the two states. Failures travel as exceptions, so the final
 * commit is reached only when each step succeeded.
 */
#include "frontend/dis_command.h"

#include <algorithm>
#include <cctype>

#include "formats/record_lines.h"
#include "frontend/engine_adapters.h"
#include "frontend/engine_run.h"
#include "frontend/flow_reports.h"
#include "frontend/image_input.h"
#include "frontend/motorola_output.h"
#include "frontend/round_trip_check.h"
#include "frontend/run_files.h"
#include "frontend/run_texts.h"
#include "frontend/vorn_errors.h"
#include "hints/hint_effects.h"
#include "hints/hints_file.h"
#include "html/html_page.h"
#include "vorndis/assembler.h"

namespace vorndis {
namespace {

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The .TITLE line names the output file as vorndis does; on standard output,
// the image's base name without its extension, upper-cased, with .ASM or
// .LST.
std::string TitleName(const DisOptions& options) {
  if (!options.output.empty()) return options.output;
  std::string stem = options.image == "-" ? "STDIN" : BaseName(options.image);
  // The cut is at the first dot, not the last: "game.v1.bin" gives "GAME.ASM". A leading dot
  // leaves the name whole, so ".rom" gives ".ROM.ASM".
  const std::size_t dot = stem.find('.');
  if (dot != std::string::npos && dot > 0) stem.resize(dot);
  // The parameter is unsigned char because std::toupper is undefined for negative values, which a
  // plain char above 7F can have.
  std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
  return stem + (options.listing ? ".LST" : ".ASM");
}

// Covers only what the options and the image say; names, comments and forced ranges are added
// later by ApplyHints.
EngineSettings SettingsFor(const DisOptions& options, const LoadedImage& image) {
  EngineSettings settings;
  settings.startAddress = static_cast<std::uint16_t>(image.loadAddress);
  settings.mode = options.mode;
  settings.listing = options.listing;
  settings.title = TitleName(options);
  settings.outputName = options.output.empty() ? "standard output" : options.output;
  settings.crlf = options.crlf;
  for (const std::uint32_t entry : options.entries) settings.entries.push_back(static_cast<std::uint16_t>(entry));
  settings.mayBeCode = image.fromRecord;
  return settings;
}

std::string Hex(std::uint32_t value) { return records::HexNumber(value); }

// The text assembled again must give back the image.
void CheckRoundTrip(const DisOptions& options, const LoadedImage& image, std::string_view text) {
  // Returns silently when the text gives back the image. A mismatch and a text that does not
  // assemble both become a FileFault naming the image.
  try {
    const auto difference = FirstDifference(text, image, options.mode);
    if (!difference) return;
    // The counter of a wrapped image goes on past FFFF; the byte sits at its 16-bit address.
    std::string cause = "the output does not give back the byte at " + Hex(difference->address & 0xFFFF) + " (" +
                        Hex(difference->imageByte) + ", assembled ";
    // No assembled byte means that the text places nothing at that address, which differs from
    // placing a zero.
    cause += difference->assembledByte ? Hex(*difference->assembledByte) + ")" : "none)";
    throw FileFault(options.image, cause);
  } catch (const AssemblyError& error) {
    throw FileFault(options.image, std::string("the output does not assemble: ") + error.what());
  }
}

// The page of the listing (LF line ends), with the map of the image and its
// entry points.
void WriteHtml(const DisOptions& options, const LoadedImage& image, RunFiles& files, std::string listing,
               const EngineResult& result) {
  HtmlInput input;
  input.title = options.image == "-" ? "standard input" : options.image;
  input.base = static_cast<std::uint16_t>(image.loadAddress);
  // The entry points come from the engine's result, so the page can be written only after the run.
  input.entries = result.flowMap.entryPoints;
  input.listing = std::move(listing);
  WriteHtmlPageOfListing(std::move(input), image.bytes.size(), files.Create(options.html));
}

// Writes the main output and then the page, and returns the engine's result for the flow report.
// In Motorola syntax the output is handed on whole; otherwise the texts are gathered in memory
// first, so that they can be checked before any of them is written.
EngineResult WriteDisassembly(const DisOptions& options, const LoadedImage& image, const EngineSettings& settings,
                              Console& console, RunFiles& files, OutputFile& output) {
  if (options.syntax == Syntax::motorola) {
    EngineResult result = WriteMotorolaDisassembly(options, image, settings, console, output);
    // The page keeps the VORN notation, from a listing of its own.
    if (!options.html.empty())
      WriteHtml(options, image, files, ListingForPage(options, image.bytes, settings, console), result);
    return result;
  }
  RunTexts texts = RunForTexts(options, image.bytes, settings, console);
  // Comes before the write: a failed check throws while the output has still received no text.
  if (options.check) CheckRoundTrip(options, image, texts.text);
  output.Write(texts.text);
  // Closed here so that a failed close is reported before the page is started.
  if (!output.Close()) throw IoError(settings.outputName + ": cannot be closed");
  // Swapping with an empty temporary releases the buffer, while clear() may keep its capacity.
  std::string().swap(texts.text);  // the page needs only the listing
  if (!options.html.empty()) WriteHtml(options, image, files, std::move(texts.listing), texts.result);
  // A member of a local is not moved implicitly on return, so without std::move the result would
  // be copied.
  return std::move(texts.result);
}

// The switch has no default, so a compiler can warn when a new mode is missing; flow leaves it and
// returns below.
HintsMode HintsModeOf(DisMode mode) {
  switch (mode) {
    case DisMode::onePass: return HintsMode::onePass;
    case DisMode::all: return HintsMode::all;
    case DisMode::areas: return HintsMode::areas;
    case DisMode::flow: break;
  }
  return HintsMode::flow;
}

// What the hints file says, in the settings of the mode; a directive the
// mode does not use is ignored with a warning naming its line.
std::optional<HintsFile> ApplyHints(const DisOptions& options, const LoadedImage& image, EngineSettings& settings,
                                    FrontEndPlatform& platform) {
  // No value means that no hints file was named, which callers keep apart from a file that holds
  // no directives.
  if (options.hints.empty()) return std::nullopt;
  const std::vector<std::uint8_t> bytes = platform.ReadWhole(options.hints);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The last address is inclusive: 16'200 bytes loaded at 16'1000 end at 16'11FF.
  const std::uint32_t last = image.loadAddress + static_cast<std::uint32_t>(image.bytes.size()) - 1;
  const HintsFile hints = ReadHints(text, options.hints, image.loadAddress, last);
  for (const std::string& warning : WarningsForMode(hints, HintsModeOf(options.mode))) {
    platform.WriteError("vorn: warning: " + warning + "\n");
  }
  // The same code and data ranges act differently by mode: in flow mode they go in through
  // PutFlowHints, in areas mode they become forced areas of the engine.
  if (options.mode == DisMode::flow) PutFlowHints(hints, settings);
  if (options.mode == DisMode::areas) {
    settings.forcedCode = hints.flow.code;
    settings.forcedData = hints.flow.data;
  }
  // One-pass output has no symbol names, so the user's names are left out, while the comments
  // below apply in each mode.
  if (options.mode != DisMode::onePass) {
    for (const HintsFile::Name& name : UserNames(hints))
      settings.userNames.push_back({name.address, NameText(name.name)});
  }
  for (const HintsFile::Comment& comment : hints.comments) settings.comments.push_back({comment.address, comment.text});
  // The sort is stable, so two comments on one address keep their order from the hints.
  std::stable_sort(settings.comments.begin(), settings.comments.end(),
                   [](const LineComment& a, const LineComment& b) { return a.address < b.address; });
  return hints;
}

void CheckOptions(const DisOptions& options) {
  if (options.xref && options.mode == DisMode::onePass) {
    throw UsageFault("--xref needs names, which the one-pass mode does not write");
  }
  // With both options given outside the flow mode, the message names --why.
  if ((options.why || !options.suggestHints.empty()) && options.mode != DisMode::flow) {
    throw UsageFault(std::string(options.why ? "--why" : "--suggest-hints") + " needs the flow mode");
  }
}

// After a flow run: the hints that had no effect, and the proposed hints
// file, committed with the other outputs.
void ReportOnFlow(const DisOptions& options, const FlowReport& report, RunFiles& files, FrontEndPlatform& platform) {
  // The callback lets HintEffectWarnings ask for the map that another set of hints would give. It
  // refers to `report`, so it is good only during this call.
  if (report.hints) {
    const MapWithHints mapWith = [&](const HintsFile& other) { return report.MapWith(other); };
    for (const std::string& warning : HintEffectWarnings(*report.hints, report.Mapped(), report.PlainMap(), mapWith)) {
      platform.WriteError("vorn: warning: " + warning + "\n");
    }
  }
  if (!options.suggestHints.empty()) files.Create(options.suggestHints).Write(SuggestedHints(report));
}

// What the run reads and writes, checked before anything is written.
void NameFiles(const DisOptions& options, RunFiles& files) {
  files.AddInput(options.image, "image");
  if (!options.hints.empty()) files.AddInput(options.hints, "hints file");
  if (options.output.empty()) {
    files.AddStandardOutput("output");
  } else {
    files.AddOutput(options.output, "output");
  }
  if (!options.html.empty()) files.AddOutput(options.html, "HTML page");
  if (!options.suggestHints.empty()) files.AddOutput(options.suggestHints, "suggested hints file");
  files.CheckNoClash();
}

void Disassemble(const DisOptions& options, FrontEndPlatform& platform) {
  // Wrong option combinations and clashing file names stop the run before the image is loaded.
  CheckOptions(options);
  RunFiles files(platform);
  NameFiles(options, files);
  const LoadedImage image = LoadImage(options, platform);
  RecordConsole console(platform, options.verbose);
  EngineSettings settings = SettingsFor(options, image);
  // Must be copied before ApplyHints changes `settings`: FlowReport takes it as the state without
  // hints, and a later copy would hide what the hints did.
  const EngineSettings plain = settings;
  settings.collectReferences = options.xref;
  const std::optional<HintsFile> hints = ApplyHints(options, image, settings, platform);
  // Needs only the flow analysis, with the hints applied, and no engine passes. It returns before
  // any output file is created, so there is nothing to commit.
  if (options.why) {
    const FlowMap map = AnalyzeImage(image.bytes, settings);
    // The report gets a pointer into the local `hints`, so it must not outlive this function; null
    // stands for no hints file.
    const FlowReport report(image.bytes, plain, map, hints ? &*hints : nullptr);
    OutputFile& out = platform.StandardOutput();
    out.Write(WhyText(report, static_cast<std::uint16_t>(*options.why)));
    if (!out.Close()) throw IoError("standard output: cannot be closed");
    return;
  }
  OutputFile& output = options.output.empty() ? platform.StandardOutput() : files.Create(options.output);
  const EngineResult result = WriteDisassembly(options, image, settings, console, files, output);
  // A report has something to write only when there are hints to judge or a file to suggest; other
  // flow runs skip its cost.
  if (options.mode == DisMode::flow && (hints || !options.suggestHints.empty())) {
    ReportOnFlow(options, FlowReport(image.bytes, plain, result.flowMap, hints ? &*hints : nullptr), files, platform);
  }
  // Waits until the page is done, since its own engine run can repeat the warnings and one line
  // should cover both runs.
  console.WriteNewSymbolSummary();
  files.CommitAll();
}

}  // namespace

// Exceptions from Disassemble and its helpers unwind to ReportFailures, past the commit, and end
// as the exit status.
int RunDisCommand(const DisOptions& options, FrontEndPlatform& platform) {
  return ReportFailures(platform, options.output.empty() ? "standard output" : options.output, options.image,
                        [&] { Disassemble(options, platform); });
}

}  // namespace vorndis
