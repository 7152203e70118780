// The version both programs show; the build's project version must agree
// (a test compares them).
#pragma once

#include <string_view>

namespace vorndis {

inline constexpr std::string_view kVersion = "1.0";
inline constexpr std::string_view kLicenseLine = "MIT License. Copyright (c) 2026 The vorndis developers.";

}  // namespace vorndis
