#include "frontend/dis_command.h"

#include <algorithm>
#include <cctype>

#include "formats/record_lines.h"
#include "frontend/engine_adapters.h"
#include "frontend/engine_run.h"
#include "frontend/image_input.h"
#include "frontend/round_trip_check.h"
#include "frontend/run_texts.h"
#include "frontend/vorn_errors.h"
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
  const std::size_t dot = stem.find('.');
  if (dot != std::string::npos && dot > 0) stem.resize(dot);
  std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
  return stem + (options.listing ? ".LST" : ".ASM");
}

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
  try {
    const auto difference = FirstDifference(text, image, options.mode);
    if (!difference) return;
    std::string cause = "the output does not give back the byte at " + Hex(difference->address) + " (" +
                        Hex(difference->imageByte) + ", assembled ";
    cause += difference->assembledByte ? Hex(*difference->assembledByte) + ")" : "none)";
    throw FileFault(options.image, cause);
  } catch (const AssemblyError& error) {
    throw FileFault(options.image, std::string("the output does not assemble: ") + error.what());
  }
}

// The page of the listing (LF line ends), with the map of the image and its
// entry points.
void WriteHtml(const DisOptions& options, const LoadedImage& image, FrontEndPlatform& platform, std::string listing,
               const EngineResult& result) {
  HtmlInput input;
  input.title = options.image == "-" ? "standard input" : options.image;
  input.base = static_cast<std::uint16_t>(image.loadAddress);
  input.entries = result.flowMap.entryPoints;
  input.listing = std::move(listing);
  if (options.image != "-" && platform.SameFile(options.html, options.image)) {
    throw FileFault(options.html, "is the image itself; name another page");
  }
  const std::unique_ptr<ReplacingOutput> page = platform.CreateReplacing(options.html);
  WriteHtmlPageOfListing(std::move(input), image.bytes.size(), *page);
  if (!page->Close()) throw IoError(options.html + ": cannot be closed");
  page->Commit();
}

void WriteDisassembly(const DisOptions& options, const LoadedImage& image, const EngineSettings& settings,
                      Console& console, FrontEndPlatform& platform, OutputFile& output) {
  if (!options.xref && !options.check && options.html.empty()) {
    RunEngine(image.bytes, settings, console, output);
    return;
  }
  RunTexts texts = RunForTexts(options, image.bytes, settings, console);
  if (options.check) CheckRoundTrip(options, image, texts.text);
  output.Write(texts.text);
  if (!output.Close()) throw IoError(settings.outputName + ": cannot be closed");
  std::string().swap(texts.text);  // the page needs only the listing
  if (!options.html.empty()) WriteHtml(options, image, platform, std::move(texts.listing), texts.result);
}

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
void ApplyHints(const DisOptions& options, const LoadedImage& image, EngineSettings& settings,
                FrontEndPlatform& platform) {
  if (options.hints.empty()) return;
  const std::vector<std::uint8_t> bytes = platform.ReadWhole(options.hints);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::uint32_t last = image.loadAddress + static_cast<std::uint32_t>(image.bytes.size()) - 1;
  const HintsFile hints = ReadHints(text, options.hints, image.loadAddress, last);
  for (const std::string& warning : WarningsForMode(hints, HintsModeOf(options.mode))) {
    platform.WriteError("vorn: warning: " + warning + "\n");
  }
  if (options.mode == DisMode::flow) {
    settings.hints = hints.flow;
    for (const HintsFile::Entry& entry : hints.entries) settings.entries.push_back(entry.address);
    settings.wordRanges = hints.words;
  }
  if (options.mode == DisMode::areas) {
    settings.forcedCode = hints.flow.code;
    settings.forcedData = hints.flow.data;
  }
  if (options.mode != DisMode::onePass) {
    for (const HintsFile::Name& name : UserNames(hints))
      settings.userNames.push_back({name.address, NameText(name.name)});
  }
  for (const HintsFile::Comment& comment : hints.comments) settings.comments.push_back({comment.address, comment.text});
  std::stable_sort(settings.comments.begin(), settings.comments.end(),
                   [](const LineComment& a, const LineComment& b) { return a.address < b.address; });
}

void CheckOptions(const DisOptions& options) {
  if (options.xref && options.mode == DisMode::onePass) {
    throw UsageFault("--xref needs names, which the one-pass mode does not write");
  }
}

void Disassemble(const DisOptions& options, FrontEndPlatform& platform) {
  CheckOptions(options);
  const LoadedImage image = LoadImage(options, platform);
  RecordConsole console(platform, options.verbose);
  EngineSettings settings = SettingsFor(options, image);
  settings.collectReferences = options.xref;
  ApplyHints(options, image, settings, platform);
  if (options.output.empty()) {
    WriteDisassembly(options, image, settings, console, platform, platform.StandardOutput());
    return;
  }
  if (options.image != "-" && platform.SameFile(options.output, options.image)) {
    throw FileFault(options.output, "is the image itself; name another output");
  }
  const std::unique_ptr<ReplacingOutput> target = platform.CreateReplacing(options.output);
  WriteDisassembly(options, image, settings, console, platform, *target);
  target->Commit();
}

}  // namespace

int RunDisCommand(const DisOptions& options, FrontEndPlatform& platform) {
  return ReportFailures(platform, options.output.empty() ? "standard output" : options.output, options.image,
                        [&] { Disassemble(options, platform); });
}

}  // namespace vorndis
