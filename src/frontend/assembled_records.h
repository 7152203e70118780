// An assembled image as the stretches a record file holds: the bytes past
// 16'FFFF at the addresses they wrap to, as the memory of the processor
// holds them, and the start address of the file's last record.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/formats.h"
#include "vorndis/assembler.h"

namespace vorndis {

// The stretches, in the image's order: one from its first byte to its last
// while the counter stays below 16'10000; else the runs of placed bytes, at
// their 16-bit addresses. Throws AssemblyError (naming `sourceName`) when a
// wrapped byte meets one already placed there.
std::vector<RecordPiece> WrappedPieces(const AssembledImage& image, std::string_view sourceName);

// `given` when there is one; else the reset vector's value when the image
// holds 16'FFFE and 16'FFFF; else the lowest address of the stretches.
std::uint16_t StartAddress(const AssembledImage& image, const std::vector<RecordPiece>& pieces,
                           std::optional<std::uint32_t> given);

}  // namespace vorndis
