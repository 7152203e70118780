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
#include "vorndis/run_state.h"

namespace vorndis::motorola {

struct MotorolaLayout {
  bool listing = false;      // address and bytes in front of every line that places bytes
  std::string_view lineEnd;  // "\n" or "\r\n"
};

std::string MotorolaText(std::string_view vornListing, const MotorolaLayout& layout);

// The same written during the run, line by line, as the engine's other
// notation: a name is used where the user's names or the value a generated
// name says (A_1000 is 1000) give it the value of the bytes. The text is
// that of MotorolaText on the listing of the same run.
std::unique_ptr<LineWriter> MakeMotorolaLineWriter(const MotorolaLayout& layout,
                                                   const std::vector<UserName>& userNames);

}  // namespace vorndis::motorola
