#pragma once

#include <string>
#include <vector>

#include "vorndis/platform.h"

namespace vorndis {

// Exit statuses besides 0 (normal run) and the fatal codes 1, 2, 4, 5, 6, 7, 9.
inline constexpr int kIoFailureStatus = 3;

// One whole run: `arguments` are the command-line words after the program
// name. Returns the exit status.
int Run(const std::vector<std::string>& arguments, Console& console, FileSystem& files);

}  // namespace vorndis
