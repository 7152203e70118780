/*
 * Assembles one source text and writes the image and, when asked for, a listing. Assemble settles
 * the output name, registers the files with RunFiles, and builds both texts in memory before it
 * creates an output, so a source that does not assemble leaves nothing half written. ImageText
 * chooses between the plain bytes and the record formats. The outputs are committed together as
 * the last step.
 */
#include "frontend/asm_command.h"

#include "formats/formats.h"
#include "frontend/assembled_records.h"
#include "frontend/motorola_output.h"
#include "frontend/run_files.h"
#include "frontend/vorn_errors.h"
#include "vorndis/assembler.h"

namespace vorndis {
namespace {

// The source's name with .bin in place of its extension.
std::string DefaultOutput(const std::string& source) {
  const std::size_t slash = source.find_last_of('/');
  const std::size_t dot = source.find_last_of('.');
  // A dot before the last slash belongs to a directory, and one right after it starts a hidden
  // name: "v1.2/prog" and "v1.2/.prog" both keep their whole name and gain ".bin".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? source.substr(0, dot) : source) + ".bin";
}

std::string ImageText(const AsmOptions& options, const AssembledImage& image, std::string_view sourceName) {
  // The raw image is the bytes in counter order with no addresses, so a counter past 16'FFFF needs
  // no wrapping here.
  if (options.format == OutputFormat::raw) return std::string(image.bytes.begin(), image.bytes.end());
  const std::vector<RecordPiece> pieces = WrappedPieces(image, sourceName);
  const std::uint16_t start = StartAddress(image, pieces, options.start);
  if (options.format == OutputFormat::intelHex) {
    // Intel HEX has a start record only when one is asked for.
    return WriteIntelHex(pieces, options.start ? std::optional<std::uint32_t>(start) : std::nullopt);
  }
  // The termination record has an address field in any case, so the computed start goes in even
  // when the options give none.
  return WriteSRecords(pieces, start);
}

// What the run reads and writes, checked before anything is written.
void NameFiles(const AsmOptions& options, const std::string& output, RunFiles& files) {
  files.AddInput(options.source, "source");
  if (output.empty() || output == "-") {
    files.AddStandardOutput("image");
  } else {
    files.AddOutput(output, "image");
  }
  if (!options.listing.empty()) files.AddOutput(options.listing, "listing");
  files.CheckNoClash();
}

void Assemble(const AsmOptions& options, FrontEndPlatform& platform) {
  std::string output = options.output;
  // After this block an empty name can only mean that the source is standard input, and the image
  // then goes to standard output. A name given in the options skips the existence check.
  if (output.empty() && options.source != "-") {
    output = DefaultOutput(options.source);
    // The dump an edit started from is never replaced unless -o names it.
    if (platform.Exists(output)) throw FileFault(output, "exists; name it with -o to write over it");
  }
  RunFiles files(platform);
  NameFiles(options, output, files);
  const std::vector<std::uint8_t> bytes = platform.ReadWhole(options.source);
  // A view into `bytes`, which must stay alive and unchanged until the listing has been made from
  // it.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string name = options.source == "-" ? "standard input" : options.source;
  const AssembledImage image = AssembleSource(text, name, options.syntax);
  const std::string imageText = ImageText(options, image, name);
  const std::string listing = options.listing.empty() ? std::string() : ListingText(text, image);
  if (output.empty() || output == "-") {
    platform.StandardOutput().Write(imageText);
  } else {
    files.Create(output).Write(imageText);
  }
  if (!options.listing.empty()) files.Create(options.listing).Write(listing);
  files.CommitAll();
}

}  // namespace

int RunAsmCommand(const AsmOptions& options, FrontEndPlatform& platform) {
  const std::string output = options.output.empty() ? DefaultOutput(options.source) : options.output;
  return ReportFailures(platform, output, options.source, [&] { Assemble(options, platform); });
}

}  // namespace vorndis
