// A whole run in memory with fuzzer-chosen command-line words, typed answers,
// faults and image bytes.
//
// Input layout: three fault bytes, then a header text up to the first NUL
// byte, then the image. The header's first line holds the command-line words,
// separated by 0x01 bytes; each further line (LF-separated) is one typed
// console line.
//   fault byte 0: bit 0 the image cannot be reopened, bit 1 closing the image
//                 fails, bit 2 closing the output fails, bit 3 the output
//                 cannot be created
//   fault byte 1: when not 0, output writes beyond 61 times its value fail
//   fault byte 2: when not 0, console writes beyond 13 times its value fail
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "control/information.h"
#include "fuzz_support.h"
#include "vorndis/run.h"

namespace {

using vorndis::fuzzing::Finding;

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    parts.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

bool StatusIsKnown(int status) {
  for (const int known : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
    if (status == known) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return -1;
  const std::uint8_t faultBits = data[0];
  const std::uint8_t outputLimit = data[1];
  const std::uint8_t consoleLimit = data[2];
  const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::size_t headerEnd = rest.find('\0');
  const std::string_view header = rest.substr(0, headerEnd);
  const std::vector<std::uint8_t> image = headerEnd == std::string_view::npos
                                              ? std::vector<std::uint8_t>()
                                              : std::vector<std::uint8_t>(data + 3 + headerEnd + 1, data + size);

  std::vector<std::string> typed = Split(header, '\n');
  const std::vector<std::string> words = Split(typed.front(), '\x01');
  typed.erase(typed.begin());

  vorndis::MemoryConsole console(typed);
  vorndis::fuzzing::ImageUnderAnyName files(image);
  vorndis::MemoryFileSystem::Faults& faults = files.faults();
  faults.failReopen = (faultBits & 0x01) != 0;
  faults.failImageClose = (faultBits & 0x02) != 0;
  faults.failOutputClose = (faultBits & 0x04) != 0;
  faults.failCreate = (faultBits & 0x08) != 0;
  if (outputLimit != 0) faults.outputLimit = std::size_t{outputLimit} * 61;
  if (consoleLimit != 0) console.FailWritesAfter(std::size_t{consoleLimit} * 13);

  const int status = vorndis::Run(words, console, files);
  if (!StatusIsKnown(status)) Finding("an exit status outside the known ones");
  const bool faultFree = (faultBits & 0x0F) == 0 && outputLimit == 0 && consoleLimit == 0;
  // --help, -h or --version alone: the usage or the version, and no output file.
  if (vorndis::InformationRequested(words)) {
    if (!files.Outputs().empty()) Finding("an output file for --help or --version");
    return 0;
  }
  if (status == 0 && faultFree) {
    if (files.Outputs().size() != 1) Finding("a normal run without exactly one output");
    vorndis::fuzzing::CheckOutput(files.Outputs().begin()->second, image);
  }
  if (status == 0 && faults.failReopen && files.Outputs().size() == 1 &&
      console.Output().find("1st pass") != std::string::npos) {
    Finding("a two-pass run that finished although the image could not be reopened");
  }
  return 0;
}
