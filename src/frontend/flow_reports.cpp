/*
 * Turns hints into engine settings and reruns the flow analysis on a copy of them.
 */
#include "frontend/flow_reports.h"

namespace vorndis {

void PutFlowHints(const HintsFile& hints, EngineSettings& settings) {
  settings.hints = hints.flow;
  // Entries are added to those already there, whereas hints and word ranges are replaced.
  for (const HintsFile::Entry& entry : hints.entries) settings.entries.push_back(entry.address);
  settings.wordRanges = hints.words;
}

FlowMap FlowReport::MapWith(const HintsFile& other) const {
  EngineSettings settings = plainSettings_;
  PutFlowHints(other, settings);
  return AnalyzeImage(image_, settings);
}

}  // namespace vorndis
