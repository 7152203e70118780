/*
 * Loads the image named by the options as bytes with a load address. The input is read whole and
 * its format chosen or detected; raw bytes are then placed at the given address, while records
 * bring their own. An empty image is refused, the range is cut out, and what remains is checked
 * against the address space and the entries. Each step relies on the one before, so their order
 * matters.
 */
#include "frontend/image_input.h"

#include <string_view>

#include "formats/record_lines.h"

namespace vorndis {
namespace {

std::string Hex(std::uint32_t value) { return records::HexNumber(value); }

std::string ShownName(const std::string& path) { return path == "-" ? "standard input" : path; }

ImageFormat ChosenFormat(ImageFormatChoice choice, std::string_view data) {
  switch (choice) {
    case ImageFormatChoice::raw: return ImageFormat::raw;
    case ImageFormatChoice::intelHex: return ImageFormat::intelHex;
    case ImageFormatChoice::sRecords: return ImageFormat::sRecords;
    case ImageFormatChoice::automatic: break;
  }
  return DetectFormat(data);
}

LoadedImage RawImage(std::vector<std::uint8_t> bytes, std::uint32_t address) {
  LoadedImage image;
  image.loadAddress = address;
  // A raw image has no gaps, so each byte counts as given. The size is taken before the bytes are
  // moved away below.
  image.fromRecord.assign(bytes.size(), true);
  image.bytes = std::move(bytes);
  return image;
}

LoadedImage ReadRecords(ImageFormat format, std::string_view text, const DisOptions& options) {
  try {
    return format == ImageFormat::intelHex ? ReadIntelHex(text, options.fill) : ReadSRecords(text, options.fill);
  } catch (const RecordError& error) {
    // The record error knows only its cause; here it gains the name of the file.
    throw FileFault(options.image, error.what());
  }
}

// Only BEGIN to END stays; they must lie inside the image.
void CutRange(LoadedImage& image, const AddressRange& range) {
  // The last address is inclusive. With no bytes at address 0 the subtraction wraps around, so the
  // condition below tests for an empty image first.
  const std::uint32_t last = image.loadAddress + static_cast<std::uint32_t>(image.bytes.size()) - 1;
  if (image.bytes.empty() || range.first < image.loadAddress || range.last > last) {
    throw UsageFault("--range " + Hex(range.first) + "-" + Hex(range.last) + " is outside the image (" +
                     Hex(image.loadAddress) + "-" + Hex(last) + ")");
  }
  const std::size_t from = range.first - image.loadAddress;
  // One past the last byte kept: an image at 0x1000 cut to 0x1010-0x101F gives 16 and 32, so 16
  // bytes stay.
  const std::size_t to = range.last - image.loadAddress + 1;
  image.bytes = std::vector<std::uint8_t>(image.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                          image.bytes.begin() + static_cast<std::ptrdiff_t>(to));
  // Cut in step with the bytes, since both are indexed by the same offset.
  image.fromRecord = std::vector<bool>(image.fromRecord.begin() + static_cast<std::ptrdiff_t>(from),
                                       image.fromRecord.begin() + static_cast<std::ptrdiff_t>(to));
  image.loadAddress = range.first;
}

// The image a 6809 can address: at most 64 KB; an entry inside
// it; a raw image placed where it runs past FFFF wraps, with a warning.
void CheckImage(const DisOptions& options, const LoadedImage& image, FrontEndPlatform& platform) {
  const std::string name = ShownName(options.image);
  if (image.bytes.size() > kHighestImageAddress + 1) {
    throw FileFault(name, std::to_string(image.bytes.size()) +
                              " bytes, more than the 64 KB a 6809 addresses; choose a part with --range BEGIN-END");
  }
  const std::uint32_t last = image.loadAddress + static_cast<std::uint32_t>(image.bytes.size()) - 1;
  for (const std::uint32_t entry : options.entries) {
    if (entry < image.loadAddress || entry > last) {
      throw UsageFault("--entry " + Hex(entry) + " is outside the image (" + Hex(image.loadAddress) + "-" +
                       Hex(last & kHighestImageAddress) + ")");
    }
  }
  if (last > kHighestImageAddress) {
    // The first offset that no longer fits: 0x200 bytes at 0xFF00 end at 0x100FF, so the byte at
    // offset 0x100 is the first to wrap.
    const std::uint32_t offset = kHighestImageAddress + 1 - image.loadAddress;
    platform.WriteError("vorn: warning: " + name + ": the image runs past 16'FFFF: its byte at offset " + Hex(offset) +
                        " wraps around to 16'0000\n");
  }
}

}  // namespace

LoadedImage LoadImage(const DisOptions& options, FrontEndPlatform& platform) {
  std::vector<std::uint8_t> bytes = platform.ReadWhole(options.image);
  // A view into the bytes, not a copy. It is used for detection before a raw image moves them
  // away, and for records they stay in place.
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const ImageFormat format = ChosenFormat(options.format, data);
  LoadedImage image;
  if (format == ImageFormat::raw) {
    image = RawImage(std::move(bytes), options.address.value_or(0));
  } else {
    if (options.address) {
      throw UsageFault("--address cannot be used with records: they carry the addresses");
    }
    image = ReadRecords(format, data, options);
    for (const std::string& warning : image.warnings) {
      platform.WriteError("vorn: warning: " + ShownName(options.image) + ": " + warning + "\n");
    }
  }
  if (image.bytes.empty()) throw FileFault(ShownName(options.image), "the image is empty");
  // Cut before the check, so that a range can pick a part of a file above 64 KB, and entries are
  // tested against what remains.
  if (options.range) CutRange(image, *options.range);
  CheckImage(options, image, platform);
  return image;
}

}  // namespace vorndis
