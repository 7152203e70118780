// The directives of a hints file, one line at a time, into a HintsFile under
// construction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hints/hint_fields.h"
#include "hints/hint_names.h"
#include "hints/hints_file.h"

namespace vorndis::hints {

// An args line whose ROUTINE may be a name given further down the file.
struct PendingArguments {
  std::string routine;  // as written: an address or a name
  FlowHints::RoutineArguments arguments;
  std::size_t line = 0;
};

struct LinedRange {
  FlowHints::Range range;
  std::size_t line = 0;
};

struct HintsReading {
  explicit HintsReading(ImageBounds bounds) : image(bounds) {}
  HintsFile file;
  ImageBounds image;
  std::size_t line = 0;  // of the directive being read
  NameBook names;
  std::vector<LinedRange> codeRanges;
  std::vector<LinedRange> dataRanges;
  std::vector<LinedRange> stringRanges;
  // The line of the first directive for each thing that takes one only
  // (an entry, the bytes after an opcode, a comment's address, ...).
  std::map<std::pair<HintKind, std::uint32_t>, std::size_t> firstLines;
  std::vector<PendingArguments> pendingArguments;
};

// Reads one line that holds a directive (not blank, not only a comment).
// Throws LineFault.
void ReadDirective(HintsReading& reading, std::string_view line);

// Throws LineFault "WHAT given already at line N" when the thing `key` was
// given by an earlier line; `what` ends in its verb ("the entry 16'1000 is").
void TakeOnce(HintsReading& reading, std::pair<HintKind, std::uint32_t> key, const std::string& what);

}  // namespace vorndis::hints
