// The Motorola notation of a disassembly: the VORN listing of a run (LF line
// ends) written again line by line in the usual 6809 assembly, with the same
// names, labels, data and comments. Every instruction is decoded again from
// the listing's bytes, so that the text assembles to exactly those bytes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vorndis/line_writer.h"
#include "vorndis/platform.h"
#include "vorndis/run_state.h"

namespace vorndis::motorola {

struct MotorolaLayout {
  bool listing = false;      // address and bytes in front of every line that places bytes
  std::string_view lineEnd;  // "\n" or "\r\n"
};

std::string MotorolaText(std::string_view vornListing, const MotorolaLayout& layout);

// The same written during the run, as the engine's other notation: `lines`
// writes the instruction and data lines, and rewrites the VORN lines the
// run wrote between them; `output`, put in front of the run's output, does
// the same for those the run sends to it before a next line. A name is used
// where the user's names or the value a generated name says (A_1000 is
// 1000) give it the value of the bytes. The text is that of MotorolaText on
// the listing of the same run.
struct MotorolaRun {
  std::unique_ptr<LineWriter> lines;
  std::unique_ptr<OutputFile> output;
};
MotorolaRun MakeMotorolaRun(const MotorolaLayout& layout, const std::vector<UserName>& userNames, OutputFile& target);

}  // namespace vorndis::motorola
