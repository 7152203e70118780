// The record readers and the format detection on arbitrary text. Findings
// besides crashes and exceptions other than RecordError: an image whose mask
// and bytes differ in size, that runs past 16'FFFF or that does not begin and
// end with bytes of a record; an error naming a line the text does not have;
// a file one reader takes that the detection gives to another format; and an
// image that the writers of either format and the readers do not give back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/formats.h"
#include "fuzz_support.h"

namespace {

using vorndis::ImageFormat;
using vorndis::LoadedImage;
using vorndis::RecordError;
using vorndis::fuzzing::Finding;

void CheckImage(const LoadedImage& image) {
  if (image.bytes.empty() || image.bytes.size() != image.fromRecord.size()) Finding("an image whose mask does not fit");
  if (image.loadAddress + image.bytes.size() - 1 > vorndis::kHighestImageAddress) Finding("an image past 16'FFFF");
  if (!image.fromRecord.front() || !image.fromRecord.back()) Finding("an image that begins or ends with fill");
  if (image.startAddress && *image.startAddress > vorndis::kHighestImageAddress)
    Finding("a start address past 16'FFFF");
}

void CheckWrittenBack(const LoadedImage& image) {
  for (const ImageFormat format : {ImageFormat::intelHex, ImageFormat::sRecords}) {
    const bool intel = format == ImageFormat::intelHex;
    const std::string text = intel ? vorndis::WriteIntelHex(image.loadAddress, image.bytes, image.startAddress)
                                   : vorndis::WriteSRecords(image.loadAddress, image.bytes, image.startAddress);
    if (vorndis::DetectFormat(text) != format) Finding("a written file detected as another format");
    const LoadedImage again = intel ? vorndis::ReadIntelHex(text, 0) : vorndis::ReadSRecords(text, 0);
    if (again.loadAddress != image.loadAddress || again.bytes != image.bytes)
      Finding("a written image read back otherwise");
    if (std::find(again.fromRecord.begin(), again.fromRecord.end(), false) != again.fromRecord.end()) {
      Finding("a written image read back with fill");
    }
  }
}

void TryReader(std::string_view text, ImageFormat format) {
  // A CR ends a line too in a file without LF.
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                              std::count(text.begin(), text.end(), '\r')) +
                     1;
  try {
    const LoadedImage image =
        format == ImageFormat::intelHex ? vorndis::ReadIntelHex(text, 0xA5) : vorndis::ReadSRecords(text, 0xA5);
    CheckImage(image);
    if (vorndis::DetectFormat(text) != format) Finding("a file its reader takes detected as another format");
    CheckWrittenBack(image);
  } catch (const RecordError& error) {
    if (error.line() > lines) Finding("an error naming a line the text does not have");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vorndis::DetectFormat(text);
  TryReader(text, ImageFormat::intelHex);
  TryReader(text, ImageFormat::sRecords);
  return 0;
}
