/*
 * Records each input and output with the identity the platform gives it, so two spellings of one
 * file can be told to be the same. Names are to be added before CheckNoClash() runs, and that
 * before Create(), whose outputs CommitAll() closes and renames as one group.
 */
#include "frontend/run_files.h"

#include "frontend/image_input.h"

namespace vorndis {

void RunFiles::AddInput(const std::string& path, const std::string& role) {
  inputs_.push_back({path == "-" ? "standard input" : path, role, platform_.Identify(path)});
}

void RunFiles::AddOutput(const std::string& path, const std::string& role) {
  outputs_.push_back({path, role, platform_.Identify(path)});
}

void RunFiles::AddStandardOutput(const std::string& role) {
  outputs_.push_back({"standard output", role, platform_.IdentifyStandardOutput()});
}

void RunFiles::CheckNoClash() const {
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    const Named& output = outputs_[i];
    // Two empty optionals compare equal, so without this skip an output with no identity would
    // clash with an input that has none.
    if (!output.identity) continue;
    for (const Named& input : inputs_) {
      if (input.identity == output.identity) throw UsageFault(output.shown + ": is also the " + input.role);
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (outputs_[j].identity == output.identity) throw UsageFault(output.shown + ": is also the " + outputs_[j].role);
    }
  }
}

OutputFile& RunFiles::Create(const std::string& path) {
  made_.emplace_back(path, platform_.CreateReplacing(path));
  return *made_.back().second;
}

void RunFiles::CommitAll() {
  std::vector<ReplacingOutput*> outputs;
  for (const auto& [path, output] : made_) {
    // A failed close throws here, before the rename of any output.
    if (!output->Close()) throw IoError(path + ": cannot be closed");
    outputs.push_back(output.get());
  }
  platform_.CommitTogether(outputs);
}

}  // namespace vorndis
