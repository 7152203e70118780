#include "frontend/vorn_command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>
#include <sstream>

#include "vorndis/version.h"

namespace vorndis {
namespace {

// A validator from a parser of this program: the text is good when the
// parser gives a value.
template <typename Parse>
CLI::Validator ValidatorOf(std::string description, Parse parse) {
  return CLI::Validator(
      [parse](std::string& text) {
        const auto reading = parse(text);
        return reading ? std::string() : text + ": " + reading.problem;
      },
      std::move(description));
}

const std::map<std::string, DisMode> kModes{
    {"one-pass", DisMode::onePass}, {"all", DisMode::all}, {"areas", DisMode::areas}};
const std::map<std::string, ImageFormatChoice> kFormats{{"auto", ImageFormatChoice::automatic},
                                                         {"raw", ImageFormatChoice::raw},
                                                         {"ihex", ImageFormatChoice::intelHex},
                                                         {"srec", ImageFormatChoice::sRecords}};

// The texts as typed; converted once CLI11 has checked them.
struct DisTexts {
  std::string address;
  std::string range;
  std::string fill;
};

void AddDisOptions(CLI::App& dis, DisOptions& options, DisTexts& texts) {
  const auto address = ValidatorOf("ADDR", [](const std::string& t) { return ParseAddress(t); });
  const auto range = ValidatorOf("BEGIN-END", [](const std::string& t) { return ParseAddressRange(t); });
  const auto byte = ValidatorOf("BYTE", [](const std::string& t) { return ParseAddress(t, 0xFF); });
  dis.add_option("IMAGE", options.image, "the image: a raw memory image, Intel HEX or S-records; - reads standard input")
      ->required();
  dis.add_option("--format", options.format, "raw, ihex, srec or auto (records by their look, else raw)")
      ->transform(CLI::CheckedTransformer(kFormats, CLI::ignore_case))
      ->default_str("auto");
  dis.add_option("-a,--address", texts.address,
                 "address of the image's first byte: 0xE000, $E000, E000h, 16'E000 or decimal (raw images; "
                 "default 0)")
      ->check(address);
  dis.add_option("--range", texts.range, "disassemble only BEGIN-END (END included)")->check(range);
  dis.add_option("--fill", texts.fill, "the byte that fills gaps between records (default FF)")->check(byte);
  dis.add_option("-m,--mode", options.mode, "one-pass, all or areas")
      ->transform(CLI::CheckedTransformer(kModes, CLI::ignore_case))
      ->default_str("all");
  dis.add_option("-o,--output", options.output, "write FILE (whole or not at all) instead of standard output");
  dis.add_flag("-l,--listing", options.listing, "a listing: address and bytes in front of every line");
  dis.add_flag("--crlf", options.crlf, "end lines with CR LF, as vorndis does");
  dis.add_flag("-v,--verbose", options.verbose, "the record of the run (passes, progress, areas) on standard error");
}

void ConvertDisTexts(DisOptions& options, const DisTexts& texts) {
  if (!texts.address.empty()) options.address = *ParseAddress(texts.address).value;
  if (!texts.range.empty()) options.range = *ParseAddressRange(texts.range).value;
  if (!texts.fill.empty()) options.fill = static_cast<std::uint8_t>(*ParseAddress(texts.fill, 0xFF).value);
}

std::string VersionText() {
  std::string text = "vorn " + std::string(kVersion) + " (vorndis " + std::string(kVersion) + ")\n";
  return text + std::string(kLicenseLine);
}

}  // namespace

ParsedCommandLine ParseVornCommandLine(const std::vector<std::string>& arguments) {
  CLI::App app("vorn: the Unix-style front end of the vorndis 6809 disassembler", "vorn");
  app.set_version_flag("--version", VersionText());
  app.require_subcommand(1);
  VornCommand command;
  DisTexts texts;
  CLI::App* dis = app.add_subcommand("dis", "disassemble a 6809 memory image into VORN source");
  AddDisOptions(*dis, command.dis, texts);

  ParsedCommandLine result;
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
    ConvertDisTexts(command.dis, texts);
    if (dis->parsed()) command.subcommand = Subcommand::dis;
    result.command = command;
  } catch (const CLI::ParseError& error) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = app.exit(error, out, err);
    result.out = out.str();
    result.err = err.str();
    result.status = status == 0 ? 0 : kVornUsageError;
  }
  return result;
}

}  // namespace vorndis
