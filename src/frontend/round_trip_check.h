// vorn dis --check: the text just written, assembled in memory, must give
// back the image: every byte in flow mode, every byte outside the lines
// whose text does not keep their bytes in the other modes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/formats.h"
#include "frontend/vorn_command_line.h"

namespace vorndis {

struct ByteDifference {
  std::uint32_t address = 0;  // the counter: past FFFF in an image that wraps
  std::uint8_t imageByte = 0;
  std::optional<std::uint8_t> assembledByte;  // none: the text places no byte there
};

// The first byte the text does not give back, or nothing. Throws
// AssemblyError when the text does not assemble.
std::optional<ByteDifference> FirstDifference(std::string_view text, const LoadedImage& image, DisMode mode);

}  // namespace vorndis
