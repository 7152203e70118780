// Gathers the data records of a file, in any order, into one loaded image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "formats/formats.h"

namespace vorndis::records {

class ImageCollector {
 public:
  // The bytes of the data record on `line`, the first at `address`. Throws
  // RecordError when a byte lies above 16'FFFF or differs from the byte an
  // earlier record gave at its address.
  void Add(std::size_t line, std::uint64_t address, std::span<const std::uint8_t> bytes);

  // The image from the lowest to the highest address given, its gaps filled
  // with `fill`; throws RecordError when no record gave a byte.
  LoadedImage Finish(std::uint8_t fill, std::optional<std::uint32_t> startAddress) const;

 private:
  // The addresses in pages of 256, a page made only when a record reaches it:
  // most files cover a small part of the 64 KB.
  static constexpr std::size_t kPageSize = 256;
  struct Page {
    std::array<std::uint8_t, kPageSize> bytes{};
    std::array<std::size_t, kPageSize> lineOf{};  // the line that gave the byte; 0: none did
  };
  std::array<std::unique_ptr<Page>, (kHighestImageAddress + 1) / kPageSize> pages_;
  std::uint32_t lowest_ = kHighestImageAddress;
  std::uint32_t highest_ = 0;
  bool any_ = false;
};

// A start address of a record: above 16'FFFF is a fault of `line`.
std::uint32_t CheckedStartAddress(std::size_t line, std::uint64_t address);

}  // namespace vorndis::records
