#include "frontend/asm_command.h"

#include "formats/formats.h"
#include "frontend/assembled_records.h"
#include "frontend/vorn_errors.h"
#include "vorndis/assembler.h"

namespace vorndis {
namespace {

// The source's name with .bin in place of its extension.
std::string DefaultOutput(const std::string& source) {
  const std::size_t slash = source.find_last_of('/');
  const std::size_t dot = source.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? source.substr(0, dot) : source) + ".bin";
}

// A record file of the image; a raw image is written from its bytes, not copied.
std::string RecordText(const AsmOptions& options, const AssembledImage& image, std::string_view sourceName) {
  const std::vector<RecordPiece> pieces = WrappedPieces(image, sourceName);
  const std::uint16_t start = StartAddress(image, pieces, options.start);
  if (options.format == OutputFormat::intelHex) {
    // Intel HEX has a start record only when one is asked for.
    return WriteIntelHex(pieces, options.start ? std::optional<std::uint32_t>(start) : std::nullopt);
  }
  return WriteSRecords(pieces, start);
}

void WriteWhole(FrontEndPlatform& platform, const std::string& path, const std::string& source, std::string_view text) {
  if (source != "-" && platform.SameFile(path, source)) throw FileFault(path, "is the source itself; name another");
  const std::unique_ptr<ReplacingOutput> output = platform.CreateReplacing(path);
  output->Write(text);
  if (!output->Close()) throw IoError(path + ": cannot be closed");
  output->Commit();
}

void Assemble(const AsmOptions& options, FrontEndPlatform& platform) {
  std::string output = options.output;
  if (output.empty() && options.source != "-") {
    output = DefaultOutput(options.source);
    // The dump an edit started from is never replaced unless -o names it.
    if (platform.Exists(output)) throw FileFault(output, "exists; name it with -o to write over it");
  }
  const std::vector<std::uint8_t> bytes = platform.ReadWhole(options.source);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string name = options.source == "-" ? "standard input" : options.source;
  const AssembledImage image = vorndis::Assemble(text, name);
  const std::string records = options.format == OutputFormat::raw ? std::string() : RecordText(options, image, name);
  const std::string_view imageText =
      options.format == OutputFormat::raw
          ? std::string_view(reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size())
          : std::string_view(records);
  const std::string listing = options.listing.empty() ? std::string() : ListingText(text, image);
  if (output.empty() || output == "-") {
    platform.StandardOutput().Write(imageText);
  } else {
    WriteWhole(platform, output, options.source, imageText);
  }
  if (!options.listing.empty()) WriteWhole(platform, options.listing, options.source, listing);
}

}  // namespace

int RunAsmCommand(const AsmOptions& options, FrontEndPlatform& platform) {
  const std::string output = options.output.empty() ? DefaultOutput(options.source) : options.output;
  return ReportFailures(platform, output, options.source, [&] { Assemble(options, platform); });
}

}  // namespace vorndis
