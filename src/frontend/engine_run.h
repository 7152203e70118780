// The classic engine run on an image held in memory: the settings that
// the console questions give in vorndis come from the caller.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flow/flow_map.h"
#include "frontend/vorn_command_line.h"
#include "vorndis/platform.h"
#include "vorndis/run_state.h"

namespace vorndis {

struct EngineSettings {
  std::uint16_t startAddress = 0;
  DisMode mode = DisMode::all;
  bool listing = false;
  std::string title;       // the name on the .TITLE line
  std::string outputName;  // for reports
  bool crlf = false;       // lines end with CR LF, else with LF
  // Flow mode: the entries given, and per image byte whether it may be code
  // at all (bytes filled between records may not; empty: every byte may).
  std::vector<std::uint16_t> entries;
  std::vector<bool> mayBeCode;
  FlowHints hints;
  std::vector<AddressRange> wordRanges;  // flow mode: 16-bit data
  // Areas mode: code and data forced where the user says.
  std::vector<AddressRange> forcedCode;
  std::vector<AddressRange> forcedData;
  // The user's names and comments, sorted by address.
  std::vector<UserName> userNames;
  std::vector<LineComment> comments;
  bool collectReferences = false;
  // Another notation for every line (vorn's Motorola notation), or none.
  LineWriter* lineWriter = nullptr;
};

// What the run found besides its text: the references and label lines (with
// collectReferences) and the flow analysis's map in flow mode. (The page's
// map takes its classes from the listing, which tells strings and fills
// apart where the areas do not.)
struct EngineResult {
  std::vector<Reference> references;
  std::vector<UserName> labelLines;
  FlowMap flowMap;
};

// A fatal error of the engine: its message as vorndis shows it after
// "FATAL: ".
class EngineFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The flow analysis of the image as the flow mode runs it with these
// settings (entries, hints, word ranges).
FlowMap AnalyzeImage(std::span<const std::uint8_t> image, const EngineSettings& settings);

// Writes the whole output into `output` and closes it. Throws
// EngineFailure, or IoError when the output cannot be written or closed.
EngineResult RunEngine(std::span<const std::uint8_t> image, const EngineSettings& settings, Console& console,
                       OutputFile& output);

}  // namespace vorndis
