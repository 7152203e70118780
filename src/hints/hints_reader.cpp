// The walk over the lines of a hints file, and what needs the whole file:
// the routines of args lines named by labels or entries further down.
#include <algorithm>

#include "formats/address_text.h"
#include "formats/record_lines.h"
#include "hints/hint_directives.h"
#include "hints/hints_file.h"
#include "vorndis/text_lines.h"

namespace vorndis {

namespace {

bool HoldsDirective(std::string_view line) {
  const std::string_view text = hints::TrimBlanks(line);
  return !text.empty() && text.front() != '#';
}

// An args ROUTINE: an address, else a name some label or entry line gives.
std::uint16_t RoutineAddress(const hints::HintsReading& reading, std::string_view routine) {
  const TextReading<std::uint32_t> address = ParseAddress(routine);
  if (address) return static_cast<std::uint16_t>(*address.value);
  if (const std::optional<std::uint16_t> named = reading.names.AddressOf(routine)) return *named;
  if (!hints::NameProblem(routine).empty()) {
    throw hints::LineFault{"the routine " + hints::Shown(routine) + ": " + address.problem};
  }
  std::string message = "no label or entry line gives the name " + std::string(routine);
  const bool hexadecimal =
      std::all_of(routine.begin(), routine.end(), [](char c) { return records::HexDigitValue(c) >= 0; });
  if (hexadecimal) message += " (an address needs its base mark: 0x, $, h or 16')";
  throw hints::LineFault{message};
}

void ResolveArguments(hints::HintsReading& reading) {
  for (const hints::PendingArguments& pending : reading.pendingArguments) {
    reading.line = pending.line;
    FlowHints::RoutineArguments arguments = pending.arguments;
    arguments.routine = RoutineAddress(reading, pending.routine);
    hints::TakeOnce(reading, {HintKind::args, arguments.routine},
                    "the arguments of the routine at " + hints::Hex(arguments.routine) + " are");
    reading.file.flow.routineArguments.push_back(arguments);
    reading.file.flowLines.arguments.push_back(pending.line);
  }
}

}  // namespace

HintsError::HintsError(const std::string& fileName, std::size_t line, const std::string& message)
    : std::runtime_error(fileName + ":" + std::to_string(line) + ": " + message), line_(line), message_(message) {}

HintsFile ReadHints(std::string_view original, const std::string& fileName, std::uint32_t imageFirst,
                    std::uint32_t imageLast) {
  // A file saved with CR-only line ends (old Mac editors) has no LF at all.
  std::string crOnly;
  if (original.find('\n') == std::string_view::npos && original.find('\r') != std::string_view::npos) {
    crOnly.assign(original);
    std::replace(crOnly.begin(), crOnly.end(), '\r', '\n');
    original = crOnly;
  }
  std::string_view text = original;
  hints::HintsReading reading{hints::ImageBounds{imageFirst, imageLast}};
  reading.file.fileName = fileName;
  try {
    while (!text.empty()) {
      ++reading.line;
      const std::string_view line = TakeLine(text);
      if (HoldsDirective(line)) hints::ReadDirective(reading, line);
    }
    ResolveArguments(reading);
  } catch (const hints::LineFault& fault) {
    throw HintsError(fileName, reading.line, fault.message);
  }
  return std::move(reading.file);
}

}  // namespace vorndis
