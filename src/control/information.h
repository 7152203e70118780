// What vorndis answers to --help, -h and --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorndis {

// The lines to show when the command line asks for the usage or the
// version alone; nothing for every other command line.
std::optional<std::vector<std::string>> InformationRequested(const std::vector<std::string>& arguments);

}  // namespace vorndis
