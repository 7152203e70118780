/*
 * Merges records that arrive in any order into a sparse table of pages, then flattens the table
 * into one contiguous image. Add stores the bytes and widens the range from lowest_ to highest_;
 * Finish walks that range and puts the fill where no record gave a byte. The line number kept
 * beside each byte both marks the byte as given and names its source in a conflict, so the lines
 * passed in must count from 1.
 */
#include "formats/image_collector.h"

#include <string>

#include "formats/record_lines.h"

namespace vorndis::records {

void ImageCollector::Add(std::size_t line, std::uint64_t address, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  // An empty record has returned already, so the subtraction cannot wrap. For 16 bytes at 16'FFF8
  // the last address is 16'10007, which is refused below.
  const std::uint64_t last = address + bytes.size() - 1;
  if (address > kHighestImageAddress) {
    throw RecordError(line, "the record's address " + HexNumber(address) + " is above the highest address " +
                                HexNumber(kHighestImageAddress));
  }
  if (last > kHighestImageAddress) {
    throw RecordError(line, "the record runs to " + HexNumber(last) + ", past the highest address " +
                                HexNumber(kHighestImageAddress));
  }
  // With both ends checked, the page index stays within pages_.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto at = static_cast<std::size_t>(address + i);
    std::unique_ptr<Page>& page = pages_[at / kPageSize];
    if (!page) page = std::make_unique<Page>();
    std::uint8_t& byte = page->bytes[at % kPageSize];
    std::size_t& lineOf = page->lineOf[at % kPageSize];
    if (lineOf != 0 && byte != bytes[i]) {
      throw RecordError(line, "the byte at " + HexNumber(at) + " is " + HexNumber(bytes[i]) + ", line " +
                                  std::to_string(lineOf) + " gave " + HexNumber(byte));
    }
    // The first line to give a byte stays its source when a later record agrees with it.
    if (lineOf == 0) lineOf = line;
    byte = bytes[i];
  }
  if (!any_ || address < lowest_) lowest_ = static_cast<std::uint32_t>(address);
  if (!any_ || last > highest_) highest_ = static_cast<std::uint32_t>(last);
  any_ = true;
}

LoadedImage ImageCollector::Finish(std::uint8_t fill, std::optional<std::uint32_t> startAddress) const {
  if (!any_) throw RecordError(0, "no data record gives a byte");
  LoadedImage image;
  image.loadAddress = lowest_;
  image.startAddress = startAddress;
  const std::size_t size = highest_ - lowest_ + 1;
  image.bytes.reserve(size);
  image.fromRecord.reserve(size);
  for (std::size_t at = lowest_; at <= highest_; ++at) {
    // A gap may cover a whole page, whose pointer is then still null.
    const Page* page = pages_[at / kPageSize].get();
    const bool given = page != nullptr && page->lineOf[at % kPageSize] != 0;
    image.bytes.push_back(given ? page->bytes[at % kPageSize] : fill);
    image.fromRecord.push_back(given);
  }
  return image;
}

std::uint32_t CheckedStartAddress(std::size_t line, std::uint64_t address) {
  if (address > kHighestImageAddress) {
    throw RecordError(line, "the start address " + HexNumber(address) + " is above the highest address " +
                                HexNumber(kHighestImageAddress));
  }
  return static_cast<std::uint32_t>(address);
}

}  // namespace vorndis::records
