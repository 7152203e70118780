// What vorn dis tells about a flow run besides its text: the hints that had
// no effect, why a byte is code or data (--why), and the hints it proposes
// (--suggest-hints).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "flow/flow_evidence.h"
#include "frontend/engine_run.h"
#include "hints/hints_file.h"

namespace vorndis {

// What a hints file gives the flow mode: its hints, entries and word ranges.
void PutFlowHints(const HintsFile& hints, EngineSettings& settings);

// The map of a flow run with its image and hints; with hints, also the map
// the same run makes without them, which tells what each hint changed.
class FlowReport {
 public:
  FlowReport(std::span<const std::uint8_t> image, const EngineSettings& plainSettings, const FlowMap& map,
             const HintsFile* hints)
      : hints(hints), image_(image), base_(plainSettings.startAddress), plainSettings_(plainSettings), map_(map) {
    if (hints != nullptr) plain_ = AnalyzeImage(image, plainSettings);
  }
  MappedImage Mapped() const { return {image_, base_, &map_}; }
  const FlowMap& PlainMap() const { return plain_; }
  // The map of the same run with the hints of `other` instead.
  FlowMap MapWith(const HintsFile& other) const;

  const HintsFile* hints;

 private:
  std::span<const std::uint8_t> image_;
  std::uint16_t base_;
  EngineSettings plainSettings_;
  const FlowMap& map_;
  FlowMap plain_;
};

// The text of --why ADDR: one line per link of the chain, the byte first.
std::string WhyText(const FlowReport& report, std::uint16_t address);

// The hints file of --suggest-hints: every line a comment.
std::string SuggestedHints(const FlowReport& report);

}  // namespace vorndis
