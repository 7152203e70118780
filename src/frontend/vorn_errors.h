// How vorn reports a failure: "vorn: FILE: cause" on standard error, and
// the exit status of its kind.
#pragma once

#include <functional>
#include <string>

#include "vorndis/front_end_platform.h"

namespace vorndis {

void ReportError(FrontEndPlatform& platform, const std::string& text);

// Runs `work`; a failure is reported naming the file concerned (`output` for
// a write failure, `image` for the engine's own errors) and gives its status.
int ReportFailures(FrontEndPlatform& platform, const std::string& output, const std::string& image,
                   const std::function<void()>& work);

}  // namespace vorndis
