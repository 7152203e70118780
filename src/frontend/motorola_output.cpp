/*
 * Produces Motorola text from an image and assembles source in either notation. With
 * cross-references the engine first writes a VORN listing into memory, which is converted
 * afterwards; otherwise a line writer handed to the engine makes the Motorola lines during the
 * run. A requested check assembles the finished text again and compares it with the image, so in
 * that case the text is held in memory before it reaches the output.
 */
#include "frontend/motorola_output.h"

#include "formats/record_lines.h"
#include "frontend/engine_adapters.h"
#include "frontend/vorn_errors.h"
#include "motorola/motorola_assembler.h"
#include "motorola/motorola_writer.h"
#include "motorola/notation.h"
#include "xref/cross_references.h"

namespace vorndis {
namespace {

std::string Hex(std::uint32_t value) { return records::HexNumber(value); }

// Every byte of the image must come back: the Motorola text keeps them all.
void CheckMotorolaText(const DisOptions& options, const LoadedImage& image, std::string_view text) {
  AssembledImage assembled;
  try {
    assembled = motorola::AssembleMotorola(text, "the output");
  } catch (const AssemblyError& error) {
    throw FileFault(options.image, std::string("the output does not assemble: ") + error.what());
  }
  for (std::size_t p = 0; p < image.bytes.size(); ++p) {
    const std::uint32_t counter = image.loadAddress + static_cast<std::uint32_t>(p);
    // The lower bound comes first, so that the difference is compared only when it is not
    // negative: with origin 0x1000, address 0x1005 is index 5. The index below is used only where
    // this holds.
    const bool inside = counter >= assembled.origin && counter - assembled.origin < assembled.bytes.size();
    const std::size_t at = counter - assembled.origin;
    // A byte that the text never placed is a failure too, even if the assembled image happens to
    // hold the same value there.
    if (inside && assembled.placed[at] && assembled.bytes[at] == image.bytes[p]) continue;
    std::string cause =
        "the output does not give back the byte at " + Hex(counter) + " (" + Hex(image.bytes[p]) + ", assembled ";
    cause += inside && assembled.placed[at] ? Hex(assembled.bytes[at]) + ")" : "none)";
    throw FileFault(options.image, cause);
  }
}

// "unknown mnemonic "LDA"" from the VORN reader, with the hint when the
// word is a Motorola one.
AssembledImage AssembleVorn(std::string_view text, std::string_view fileName) {
  try {
    return Assemble(text, fileName);
  } catch (const AssemblyError& error) {
    constexpr std::string_view kUnknown = "unknown mnemonic \"";
    const std::string& message = error.message();
    // This depends on the exact wording of the assembler's message: if that changes, the error
    // still gets out, but without the hint.
    if (!message.starts_with(kUnknown)) throw;
    const std::string_view word = std::string_view(message).substr(kUnknown.size());
    // What follows the opening quote is cut at the closing one, so LDA" becomes LDA. A word
    // unknown to both notations keeps its first error.
    if (!motorola::IsMotorolaOperation(word.substr(0, word.find('"')))) throw;
    throw AssemblyError(fileName, error.lineNumber(),
                        message + ": this reads as the motorola notation; use --syntax motorola");
  }
}

}  // namespace

std::string MotorolaFromListing(std::span<const std::uint8_t> image, const EngineSettings& settings, Console& console,
                                bool crossReferences, EngineResult& result) {
  EngineSettings listed = settings;
  listed.listing = true;
  // Bare LF inside the listing matches the line end given to the cross-references below; the one
  // asked for is applied by the layout.
  listed.crlf = false;
  StringOutput vorn;
  result = RunEngine(image, listed, console, vorn);
  // Only possible after the run, which fills in the references and label lines.
  if (crossReferences) vorn.Text() = AddCrossReferences(vorn.Text(), "\n", result.references, result.labelLines);
  const motorola::MotorolaLayout layout{settings.listing, settings.crlf ? "\r\n" : "\n"};
  return motorola::MotorolaText(vorn.Text(), layout);
}

EngineResult WriteMotorolaDisassembly(const DisOptions& options, const LoadedImage& image,
                                      const EngineSettings& settings, Console& console, OutputFile& output) {
  EngineResult result;
  // The cross-references are added to the VORN text: that run writes it
  // first. Any other writes the Motorola lines as it goes.
  if (options.xref || options.check) {
    const std::string text = options.xref ? MotorolaFromListing(image.bytes, settings, console, true, result)
                                          : MotorolaDuringRun(image.bytes, settings, console, result);
    // A failed check throws before any text is written to the output.
    if (options.check) CheckMotorolaText(options, image, text);
    output.Write(text);
    // The engine wrote into memory on this path, so the real output has to be closed here.
    if (!output.Close()) throw IoError(settings.outputName + ": cannot be closed");
    return result;
  }
  const motorola::MotorolaLayout layout{settings.listing, settings.crlf ? "\r\n" : "\n"};
  const motorola::MotorolaRun run = motorola::MakeMotorolaRun(layout, settings.userNames, output);
  EngineSettings motorolaSettings = settings;
  // The settings only borrow the line writer: the run object owns it and must live until the
  // engine returns.
  motorolaSettings.lineWriter = run.lines.get();
  return RunEngine(image.bytes, motorolaSettings, console, *run.output);
}

std::string MotorolaDuringRun(std::span<const std::uint8_t> image, const EngineSettings& settings, Console& console,
                              EngineResult& result) {
  const motorola::MotorolaLayout layout{settings.listing, settings.crlf ? "\r\n" : "\n"};
  StringOutput text;
  const motorola::MotorolaRun run = motorola::MakeMotorolaRun(layout, settings.userNames, text);
  EngineSettings motorolaSettings = settings;
  motorolaSettings.lineWriter = run.lines.get();
  result = RunEngine(image, motorolaSettings, console, *run.output);
  return std::move(text.Text());
}

AssembledImage AssembleSource(std::string_view text, std::string_view fileName, Syntax syntax) {
  // Only the automatic choice looks at the text; a notation named by the caller is taken as it is.
  const bool motorolaText = syntax == Syntax::motorola ||
                            (syntax == Syntax::automatic && motorola::NotationOf(text) == motorola::Notation::motorola);
  return motorolaText ? motorola::AssembleMotorola(text, fileName) : AssembleVorn(text, fileName);
}

}  // namespace vorndis
