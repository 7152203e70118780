// The Motorola notation of a disassembly: the VORN listing of a run (LF line
// ends) written again line by line in the usual 6809 assembly, with the same
// names, labels, data and comments. Every instruction is decoded again from
// the listing's bytes, so that the text assembles to exactly those bytes.
#pragma once

#include <string>
#include <string_view>

namespace vorndis::motorola {

struct MotorolaLayout {
  bool listing = false;      // address and bytes in front of every line that places bytes
  std::string_view lineEnd;  // "\n" or "\r\n"
};

std::string MotorolaText(std::string_view vornListing, const MotorolaLayout& layout);

}  // namespace vorndis::motorola
