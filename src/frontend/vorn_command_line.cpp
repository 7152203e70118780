/*
 * Turns the argument list into either a converted command or the status and text to end with.
 * Options are bound by reference to records local to ParseVornCommandLine(), which CLI11 fills
 * during the parse. Numbers and choices are held as text at first: validators check them with the
 * same parsers and name tables that the conversion uses afterwards. An unknown subcommand and a
 * plain request for help or version are answered before the parse; what CLI11 throws is turned
 * into a status and text.
 */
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
  // CLI11 takes an empty string from a validator as "good" and any other as the error message. The
  // parser's result must therefore test true on success and carry its reason in `problem`.
  return CLI::Validator(
      [parse](std::string& text) {
        const auto reading = parse(text);
        return reading ? std::string() : text + ": " + reading.problem;
      },
      std::move(description));
}

// The keys are both the words the option accepts and what ConvertDisTexts() looks up, so a new
// mode needs one entry here and no second list.
const std::map<std::string, DisMode> kModes{
    {"one-pass", DisMode::onePass}, {"all", DisMode::all}, {"areas", DisMode::areas}, {"flow", DisMode::flow}};
const std::map<std::string, ImageFormatChoice> kFormats{{"auto", ImageFormatChoice::automatic},
                                                        {"raw", ImageFormatChoice::raw},
                                                        {"ihex", ImageFormatChoice::intelHex},
                                                        {"srec", ImageFormatChoice::sRecords}};
const std::map<std::string, Syntax> kSyntaxes{
    {"vorn", Syntax::vorn}, {"motorola", Syntax::motorola}, {"auto", Syntax::automatic}};

// Gives the names in the map's sorted order, not the order written above: for kModes that is all,
// areas, flow, one-pass.
template <typename Value>
std::vector<std::string> NamesOf(const std::map<std::string, Value>& names) {
  std::vector<std::string> keys;
  keys.reserve(names.size());
  for (const auto& [name, value] : names) keys.push_back(name);
  return keys;
}

// A file name may not be empty: '' is a slip of the shell, not a file.
CLI::Validator FileName() {
  // The same convention as in ValidatorOf(): the empty string lets the name pass.
  return CLI::Validator([](const std::string& text) { return text.empty() ? std::string("an empty file name") : ""; },
                        "");
}

// An option that names a file: shown as FILE, never empty.
CLI::Option* AddFileOption(CLI::App& app, const std::string& names, std::string& file, const std::string& description) {
  return app.add_option(names, file, description)->type_name("FILE")->check(FileName());
}

// The texts as typed; converted once CLI11 has checked them.
struct DisTexts {
  // The defaults here must be keys of the tables above, since they are looked up even when the
  // option is not given. The texts without a default stay empty to mean "not given".
  std::string format = "auto";
  std::string mode = "flow";
  std::vector<std::string> entries;
  std::string address;
  std::string range;
  std::string fill;
  std::string why;
  std::string syntax = "vorn";
};

// Binds each option to a member of `options` or `texts` by reference, so both must outlive the
// parse. Flags, file names and the image go straight into `options`; what needs conversion goes
// into `texts`.
void AddDisOptions(CLI::App& dis, DisOptions& options, DisTexts& texts) {
  const auto address = ValidatorOf("", [](const std::string& t) { return ParseAddress(t); });
  const auto range = ValidatorOf("", [](const std::string& t) { return ParseAddressRange(t); });
  // The limit FF is repeated in ConvertDisTexts(), so that the check and the conversion accept the
  // same texts.
  const auto byte = ValidatorOf("", [](const std::string& t) { return ParseAddress(t, 0xFF); });
  dis.add_option("IMAGE", options.image,
                 "the image: a raw memory image, Intel HEX or S-records; - reads standard input")
      ->required()
      ->type_name("");
  dis.add_option("--format", texts.format, "raw, ihex, srec or auto (records by their look, else raw)")
      ->check(CLI::IsMember(NamesOf(kFormats)).description(""))
      ->type_name("FORMAT")
      ->capture_default_str();
  dis.add_option("-a,--address", texts.address,
                 "address of the image's first byte: 0xE000, $E000, E000h, 16'E000 or decimal (raw images; "
                 "default 0)")
      ->check(address)
      ->type_name("ADDR");
  dis.add_option("--range", texts.range, "disassemble only BEGIN-END (END included)")
      ->check(range)
      ->type_name("BEGIN-END");
  dis.add_option("--fill", texts.fill, "the byte that fills gaps between records (default FF)")
      ->check(byte)
      ->type_name("BYTE");
  dis.add_option("-m,--mode", texts.mode,
                 "flow (code found by following the program from its entry points), one-pass, all or areas")
      ->check(CLI::IsMember(NamesOf(kModes)).description(""))
      ->type_name("MODE")
      ->capture_default_str();
  // CLI11 lets an option bound to a vector take all the words that follow. Limited to one value
  // each time, "-e E000h rom.bin" leaves rom.bin to be IMAGE, and a second entry needs a second
  // -e.
  dis.add_option("-e,--entry", texts.entries, "in flow mode, code starts at ADDR (again for more entries)")
      ->check(address)
      ->type_name("ADDR")
      ->allow_extra_args(false);
  AddFileOption(dis, "-o,--output", options.output, "write FILE (whole or not at all) instead of standard output");
  dis.add_flag("-l,--listing", options.listing, "a listing: address and bytes in front of every line");
  dis.add_flag("--crlf", options.crlf, "end lines with CR LF, as vorndis does");
  AddFileOption(dis, "--hints", options.hints,
                "what you know of the image: entries, code and data, tables, names, comments (see man vorn)");
  AddFileOption(dis, "--suggest-hints", options.suggestHints,
                "also write FILE: hints (all commented out) for what the flow analysis was unsure of");
  dis.add_option("--why", texts.why,
                 "instead of the disassembly, how the byte at ADDR came to be code or data (flow "
                 "mode)")
      ->check(address)
      ->type_name("ADDR");
  dis.add_flag("--xref", options.xref,
               "a comment on each label and definition: the lines that refer to it, by kind (not in one-pass mode)");
  AddFileOption(dis, "--html", options.html,
                "also write FILE: one self-contained HTML page of the listing with a map of the image");
  dis.add_flag("--check", options.check,
               "assemble the output in memory and fail at the first byte it does not give back (every byte in flow "
               "mode)");
  dis.add_flag("-v,--verbose", options.verbose, "the record of the run (passes, progress, areas) on standard error");
  // The names are written out rather than taken from kSyntaxes, which also holds "auto": that one
  // is told from a source text, and here there is none to look at.
  dis.add_option("--syntax", texts.syntax, "vorn, or motorola: the usual 6809 assembly (LDA #$41)")
      ->check(CLI::IsMember(std::vector<std::string>{"vorn", "motorola"}).description(""))
      ->type_name("SYNTAX")
      ->capture_default_str();
}

// To be called only after a parse that succeeded. The values are taken without a test and at() is
// used for the names because the validators have already passed the same texts through the same
// parsers and tables.
void ConvertDisTexts(DisOptions& options, const DisTexts& texts) {
  options.format = kFormats.at(texts.format);
  options.mode = kModes.at(texts.mode);
  for (const std::string& entry : texts.entries) options.entries.push_back(*ParseAddress(entry).value);
  // An empty text leaves the optional unset, so later code can tell "not given" from address 0;
  // likewise `fill` keeps its FF.
  if (!texts.address.empty()) options.address = *ParseAddress(texts.address).value;
  if (!texts.range.empty()) options.range = *ParseAddressRange(texts.range).value;
  if (!texts.why.empty()) options.why = *ParseAddress(texts.why).value;
  if (!texts.fill.empty()) options.fill = static_cast<std::uint8_t>(*ParseAddress(texts.fill, 0xFF).value);
  options.syntax = kSyntaxes.at(texts.syntax);
  // "-o -" names standard output, as "-" names standard input.
  if (options.output == "-") options.output.clear();
}

// Kept apart from kFormats, as an image to be written has no "auto" to choose from.
const std::map<std::string, OutputFormat> kOutputFormats{
    {"raw", OutputFormat::raw}, {"ihex", OutputFormat::intelHex}, {"srec", OutputFormat::sRecords}};

// The three strings stay with the caller, which converts them after the parse; like `options`,
// they must live until then.
void AddAsmOptions(CLI::App& assemble, AsmOptions& options, std::string& format, std::string& start,
                   std::string& syntax) {
  assemble
      .add_option("FILE", options.source,
                  "VORN or Motorola source or listing, as vorndis and vorn write them; - reads standard input")
      ->required()
      ->type_name("");
  AddFileOption(assemble, "-o,--output", options.output,
                "the image to write (default: FILE with .bin for its extension, never over an existing file)");
  assemble.add_option("--format", format, "raw, ihex or srec")
      ->check(CLI::IsMember(NamesOf(kOutputFormats)).description(""))
      ->type_name("FORMAT")
      ->capture_default_str();
  AddFileOption(assemble, "-l,--listing", options.listing, "also write a listing of the source to FILE");
  assemble
      .add_option("--start", start,
                  "the start address of an ihex or srec file (default: the reset vector at FFFE when the image "
                  "holds it, else the lowest address)")
      ->check(ValidatorOf("", [](const std::string& t) { return ParseAddress(t); }))
      ->type_name("ADDR");
  // All names of kSyntaxes are allowed here, "auto" included, unlike in AddDisOptions().
  assemble.add_option("--syntax", syntax, "vorn, motorola or auto (told from the text)")
      ->check(CLI::IsMember(NamesOf(kSyntaxes)).description(""))
      ->type_name("SYNTAX")
      ->capture_default_str();
}

// Carries no line end of its own after the license line: CLI11 adds one when it prints the
// version, and AnswerAsked() does the same to match it.
std::string VersionText() {
  std::string text = "vorn " + std::string(kVersion) + " (vorndis " + std::string(kVersion) + ")\n";
  return text + std::string(kLicenseLine);
}

bool IsHelpFlag(const std::string& argument) { return argument == "--help" || argument == "-h"; }

// `vorn --version`, `vorn --help` and `vorn SUBCOMMAND --help` alone are
// answered without parsing: CLI11 answers them by throwing, and the first
// exception of a run sorts the unwinding tables of the static program
// (18 M instructions, 25 times a run on a small image). The answer is the
// one CLI11 gives then; any other command line with these flags is parsed.
bool AnswerAsked(const CLI::App& app, const std::vector<const CLI::App*>& subcommands,
                 const std::vector<std::string>& arguments, ParsedCommandLine& result) {
  if (arguments.size() == 1 && arguments[0] == "--version") {
    result.out = VersionText() + "\n";
    return true;
  }
  if (arguments.size() == 1 && IsHelpFlag(arguments[0])) {
    result.out = app.help();
    return true;
  }
  // Only the exact two-word form is answered here. "dis --help -l" has three words and goes on to
  // the parser.
  if (arguments.size() == 2 && IsHelpFlag(arguments[1])) {
    for (const CLI::App* sub : subcommands) {
      if (sub->get_name() != arguments[0]) continue;
      // The program's name is passed as the prefix, so the usage line reads "vorn dis" and not
      // "dis" alone.
      result.out = sub->help(app.get_name());
      return true;
    }
  }
  return false;
}

}  // namespace

// The order matters: the options are declared on records that are still empty, the parse fills
// them, the conversion completes them, and only then is the command copied into the result. A
// failure on the way leaves `command` unset, which tells the caller to print and end.
ParsedCommandLine ParseVornCommandLine(const std::vector<std::string>& arguments) {
  CLI::App app("vorn: the Unix-style front end of the vorndis 6809 disassembler", "vorn");
  app.set_version_flag("--version", VersionText());
  // Exactly one subcommand must be given; the choice between the two branches after the parse
  // rests on this.
  app.require_subcommand(1);
  VornCommand command;
  DisTexts texts;
  CLI::App* dis = app.add_subcommand("dis", "disassemble a 6809 memory image into VORN or Motorola source");
  AddDisOptions(*dis, command.dis, texts);
  CLI::App* assemble = app.add_subcommand("asm", "assemble VORN or Motorola source back into a 6809 memory image");
  std::string outputFormat = "raw";
  std::string startText;
  std::string asmSyntax = "auto";
  AddAsmOptions(*assemble, command.assemble, outputFormat, startText, asmSyntax);

  ParsedCommandLine result;
  const std::vector<std::string> subcommands{"dis", "asm"};
  // Answered without an exception, as in "vorn list rom.bin". A first argument that begins with
  // "-" and an empty command line are left to the steps below. The names in `subcommands` must
  // match those given to add_subcommand(), or a valid subcommand would be refused here.
  if (!arguments.empty() && !arguments.front().starts_with("-") &&
      std::find(subcommands.begin(), subcommands.end(), arguments.front()) == subcommands.end()) {
    result.status = kVornUsageError;
    result.err = "vorn: unknown subcommand " + arguments.front() + "\nRun with --help for more information.\n";
    return result;
  }
  if (AnswerAsked(app, {dis, assemble}, arguments, result)) return result;
  // CLI11's parse of a vector takes the arguments from the back, so they are handed over last
  // first: "dis -l rom.bin" becomes rom.bin, -l, dis.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
    if (dis->parsed()) {
      ConvertDisTexts(command.dis, texts);
      command.subcommand = Subcommand::dis;
    } else {
      // Not dis, so asm was parsed. As in ConvertDisTexts(), the validators have passed these
      // texts already.
      command.assemble.format = kOutputFormats.at(outputFormat);
      if (!startText.empty()) command.assemble.start = *ParseAddress(startText).value;
      command.assemble.syntax = kSyntaxes.at(asmSyntax);
      command.subcommand = Subcommand::assemble;
    }
    // A copy made after the conversion, since `command` itself ends with this function.
    result.command = command;
  } catch (const CLI::ParseError& error) {
    std::ostringstream out;
    std::ostringstream err;
    // Help and version requests arrive as exceptions too. exit() writes their text to `out` with
    // status 0, and the message of a real error to `err`.
    const int status = app.exit(error, out, err);
    result.out = out.str();
    // CLI11's message names the option; the program's name goes in front, as
    // in every other report.
    result.err = err.str().empty() ? "" : "vorn: " + err.str();
    // CLI11 has a separate code for each kind of parse error; they all become the one usage
    // status.
    result.status = status == 0 ? 0 : kVornUsageError;
  }
  return result;
}

}  // namespace vorndis
