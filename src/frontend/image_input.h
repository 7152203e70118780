// The image of `vorn dis`: read whole, its format recognised or as chosen,
// records placed at their addresses, and the --range cut out of it.
#pragma once

#include <string>

#include "formats/formats.h"
#include "frontend/vorn_command_line.h"
#include "vorndis/front_end_platform.h"

namespace vorndis {

// A fault of the command line found only once the image is known (an
// address given for records, a range outside the image): status 2.
class UsageFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws FileFault (unreadable, bad record: file and cause) or UsageFault.
LoadedImage LoadImage(const DisOptions& options, FrontEndPlatform& platform);

}  // namespace vorndis
