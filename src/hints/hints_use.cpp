// What the program does with a hints file once read: which directives a
// mode uses, and the names for every address.
#include <algorithm>
#include <array>

#include "hints/hints_file.h"

namespace vorndis {

namespace {

struct KindUse {
  std::string_view word;
  bool onePass, all, areas, flow;
};

// In the order of HintKind. The flow analysis takes every hint; the areas
// of the areas mode take forced classes; names appear wherever labels are
// written (one-pass mode writes none); a comment goes after any line.
constexpr std::array<KindUse, 11> kUses{{
    {"entry", false, false, false, true},
    {"code", false, false, true, true},
    {"data", false, false, true, true},
    {"words", false, false, false, true},
    {"pointers", false, false, false, true},
    {"offsets", false, false, false, true},
    {"after", false, false, false, true},
    {"args", false, false, false, true},
    {"label", false, true, true, true},
    {"comment", true, true, true, true},
    {"string", false, false, false, true},
}};

constexpr std::array<std::string_view, 4> kModeNames{"one-pass", "all", "areas", "flow"};

const KindUse& UseOf(HintKind kind) { return kUses[static_cast<std::size_t>(kind)]; }

}  // namespace

std::string_view DirectiveWord(HintKind kind) { return UseOf(kind).word; }

bool AppliesTo(HintKind kind, HintsMode mode) {
  const KindUse& use = UseOf(kind);
  switch (mode) {
    case HintsMode::onePass: return use.onePass;
    case HintsMode::all: return use.all;
    case HintsMode::areas: return use.areas;
    case HintsMode::flow: return use.flow;
  }
  return false;
}

std::vector<std::string> WarningsForMode(const HintsFile& hints, HintsMode mode) {
  std::vector<std::string> warnings;
  const std::string modeName(kModeNames[static_cast<std::size_t>(mode)]);
  for (const HintsFile::Directive& directive : hints.directives) {
    if (AppliesTo(directive.kind, mode)) continue;
    warnings.push_back(hints.fileName + ":" + std::to_string(directive.line) + ": " +
                       std::string(DirectiveWord(directive.kind)) + " does not apply to the " + modeName +
                       " mode; ignored");
  }
  return warnings;
}

std::vector<HintsFile::Name> UserNames(const HintsFile& hints) {
  std::vector<HintsFile::Name> names = hints.labels;
  for (const HintsFile::Entry& entry : hints.entries) {
    if (entry.name) names.push_back({entry.address, *entry.name, entry.line});
  }
  std::sort(names.begin(), names.end(),
            [](const HintsFile::Name& a, const HintsFile::Name& b) { return a.address < b.address; });
  return names;
}

}  // namespace vorndis
