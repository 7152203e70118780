// One run of vorn dis in memory on an image at 1000 and, when given, a hints
// file, for the tests of the disassembler's front end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorndis/memory_front_end.h"

namespace vorndis::testing {

struct DisRun {
  int status;
  std::string out;
  std::string err;
};

// Runs `vorn dis -a 0x1000 [--hints x.hints] OPTIONS x.bin` on `platform`;
// no hints file when `hints` is empty.
inline DisRun DisassembleAt1000(MemoryFrontEnd& platform, const std::vector<std::uint8_t>& image,
                                const std::string& hints, const std::vector<std::string>& options) {
  platform.AddFile("x.bin", image);
  std::vector<std::string> arguments{"dis", "-a", "0x1000"};
  if (!hints.empty()) {
    platform.AddFile("x.hints", std::string_view(hints));
    arguments.insert(arguments.end(), {"--hints", "x.hints"});
  }
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back("x.bin");
  const int status = RunVorn(arguments, platform);
  return {status, platform.Out(), platform.Err()};
}

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace vorndis::testing
