// vorn's command line: the subcommands and their options, parsed by CLI11
// into plain records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/address_text.h"

namespace vorndis {

enum class DisMode { onePass, all, areas, flow };
enum class ImageFormatChoice { automatic, raw, intelHex, sRecords };
// The notation of the text: VORN, the usual Motorola assembly, or told from
// the text itself (vorn asm only).
enum class Syntax { vorn, motorola, automatic };

struct DisOptions {
  std::string image;  // "-": standard input
  ImageFormatChoice format = ImageFormatChoice::automatic;
  std::optional<std::uint32_t> address;
  std::optional<AddressRange> range;
  std::uint8_t fill = 0xFF;
  DisMode mode = DisMode::flow;
  std::vector<std::uint32_t> entries;  // -e: where code starts, in flow mode
  std::string output;                  // empty: standard output
  bool listing = false;
  bool crlf = false;
  bool verbose = false;
  bool xref = false;
  std::string hints;  // the hints file, or empty
  bool check = false;
  std::string html;                  // the HTML page to write as well, or empty
  std::string suggestHints;          // the hints file to propose as well, or empty
  std::optional<std::uint32_t> why;  // explain this byte instead of disassembling
  Syntax syntax = Syntax::vorn;
};

enum class OutputFormat { raw, intelHex, sRecords };

struct AsmOptions {
  std::string source;  // "-": standard input
  std::string output;  // empty: the source's name with .bin
  OutputFormat format = OutputFormat::raw;
  std::string listing;                 // empty: none
  std::optional<std::uint32_t> start;  // --start: the start address of a record file
  Syntax syntax = Syntax::automatic;
};

enum class Subcommand { dis, assemble };

struct VornCommand {
  Subcommand subcommand = Subcommand::dis;
  DisOptions dis;
  AsmOptions assemble;
};

// The outcome of parsing: a command to run, or the status to end with and
// what to print (help, version, a usage error).
struct ParsedCommandLine {
  std::optional<VornCommand> command;
  int status = 0;
  std::string out;
  std::string err;
};

inline constexpr int kVornFailure = 1;
inline constexpr int kVornUsageError = 2;

ParsedCommandLine ParseVornCommandLine(const std::vector<std::string>& arguments);

}  // namespace vorndis
