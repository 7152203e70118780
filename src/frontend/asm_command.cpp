#include "frontend/asm_command.h"

#include "formats/formats.h"
#include "frontend/motorola_output.h"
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

std::string ImageText(const AsmOptions& options, const AssembledImage& image) {
  switch (options.format) {
    case OutputFormat::intelHex: return WriteIntelHex(image.origin, image.bytes);
    case OutputFormat::sRecords: return WriteSRecords(image.origin, image.bytes);
    case OutputFormat::raw: break;
  }
  return std::string(image.bytes.begin(), image.bytes.end());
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
  const AssembledImage image = AssembleSource(text, name, options.syntax);
  const std::string imageText = ImageText(options, image);
  const std::string listing = options.listing.empty() ? std::string() : ListingText(text, image);
  if (output.empty()) {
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
