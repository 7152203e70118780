// The area analysis on fuzzer-chosen images: a whole area-detection run in
// memory, as a listing.
//
// Input layout: two bytes of start address (high byte first), then the image.
// Findings besides crashes: any status other than 0 or fatal 6 (nesting
// deeper than the search allows), and a listing whose byte columns do not
// give back the image line by line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "vorndis/run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  const unsigned start = static_cast<unsigned>(data[0] << 8 | data[1]);
  const std::vector<std::uint8_t> image(data + 2, data + size);
  vorndis::MemoryConsole console;
  vorndis::MemoryFileSystem files;
  files.AddImage("AREA.BIN", image);
  const std::string answers = "AREA/L/C:" + std::to_string(start) + ",N,Y";
  const int status = vorndis::Run({answers}, console, files);
  if (status == 6) return 0;
  if (status != 0) vorndis::fuzzing::Finding("an area-detection run that did not finish");
  vorndis::fuzzing::CheckOutput(files.Output("AREA.LST"), image);
  return 0;
}
