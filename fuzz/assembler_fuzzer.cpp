// The assembler on arbitrary text. Findings besides crashes: any exception
// other than AssemblyError, and a text whose listing (as ListingText writes
// it) does not assemble to the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "vorndis/assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vorndis::AssembledImage image;
  try {
    image = vorndis::Assemble(text, "FUZZ.ASM");
  } catch (const vorndis::AssemblyError&) {
    return 0;
  }
  const std::string listing = vorndis::ListingText(text, image);
  try {
    const vorndis::AssembledImage again = vorndis::Assemble(listing, "FUZZ.LST");
    if (again.bytes != image.bytes || again.placed != image.placed || again.origin != image.origin) {
      vorndis::fuzzing::Finding("the listing assembles to other bytes");
    }
  } catch (const vorndis::AssemblyError&) {
    vorndis::fuzzing::Finding("the listing does not assemble");
  }
  return 0;
}
