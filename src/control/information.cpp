// The usage text and the version, for a command line of nothing but
// --help, -h or --version; any other command line is a disassembly.
#include "control/information.h"

#include <string>

#include "vorndis/version.h"

namespace vorndis {
namespace {

// Each entry is one console line without a line end, which the caller adds. The example quotes its
// /C: word because a bare apostrophe would open a quoted string in a POSIX shell.
constexpr std::string_view kUsageLines[] = {
    "Usage: vorndis NAME[/L] [OTHER/O] [/D] [/C:ANSWERS]",
    "Disassembles the 6809 memory image NAME.BIN into VORN source NAME.ASM.",
    "  NAME/L     write the listing NAME.LST (addresses and bytes) instead",
    "  OTHER/O    write the source into OTHER.ASM",
    "  /D         show the answers given with /C:",
    "  /C:A,B,C   the answers to the questions: start address (decimal or",
    "             16'hexadecimal), one pass (Y/N), detect program and data areas (Y/N)",
    "Example: vorndis DEMO/L \"/C:16'1000,N,Y\"",
    "For any path, hexadecimal addresses such as 0xE000, Intel HEX and",
    "S-records and output on standard output, use vorn (vorn --help).",
    "Manual pages: man vorndis, man vorn.",
};

}  // namespace

std::optional<std::vector<std::string>> InformationRequested(const std::vector<std::string>& arguments) {
  // Requires exactly one word, which also makes front() below valid. An empty command line, or
  // "--help DEMO" with its two words, gives nothing and goes on to ParseCommandLine.
  if (arguments.size() != 1) return std::nullopt;
  const std::string& word = arguments.front();
  if (word == "--version") {
    return std::vector<std::string>{"vorndis " + std::string(kVersion), std::string(kLicenseLine)};
  }
  // The range constructor builds an owned string from each view, so the caller's list does not
  // depend on the table.
  if (word == "--help" || word == "-h") return std::vector<std::string>(std::begin(kUsageLines), std::end(kUsageLines));
  return std::nullopt;
}

}  // namespace vorndis
