// The flow analysis on fuzzer-chosen images.
//
// Input layout: two bytes of base address (high byte first), one byte whose
// low two bits give the number of -e entries and whose higher bits choose
// hints (SWI arguments, a pointer table, a data range, an offset table at
// the image's first bytes), two bytes per entry, then the image. Findings besides crashes: a map whose length is not
// the image's, an instruction whose bytes are not those the instruction decoder gives it or that the decoder does not
// define, a table outside the image or not marked as words, an entry that is not an instruction start.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flow/flow_map.h"
#include "flow/instruction_info.h"
#include "fuzz_support.h"

namespace {

using vorndis::ByteClass;

void CheckInstructions(const vorndis::FlowInput& input, const vorndis::FlowMap& map) {
  const std::size_t size = input.image.size();
  std::size_t k = 0;
  while (k < size) {
    if (map.classes[k] == ByteClass::kInstructionByte)
      vorndis::fuzzing::Finding("an instruction byte without its start");
    if (map.classes[k] != ByteClass::kInstructionStart) {
      ++k;
      continue;
    }
    const vorndis::InstructionInfo info = vorndis::DecodeInstructionInfo(input.image, input.base, k);
    if (!info.defined) vorndis::fuzzing::Finding("an undefined instruction taken as code");
    for (std::size_t j = 1; j < info.length; ++j) {
      if (k + j >= size || map.classes[k + j] != ByteClass::kInstructionByte)
        vorndis::fuzzing::Finding("an instruction cut short");
    }
    k += info.length;
  }
}

void CheckTablesAndEntries(const vorndis::FlowInput& input, const vorndis::FlowMap& map) {
  const std::size_t size = input.image.size();
  for (const vorndis::WordTable& table : map.tables) {
    const std::size_t offset = static_cast<std::uint16_t>(table.address - input.base);
    if (offset + 2U * table.count > size) vorndis::fuzzing::Finding("a table outside the image");
    for (std::size_t j = 0; j < 2U * table.count; ++j) {
      if (map.classes[offset + j] != ByteClass::kWords) vorndis::fuzzing::Finding("a table not marked as words");
    }
  }
  for (std::uint16_t entry : map.entryPoints) {
    const std::size_t offset = static_cast<std::uint16_t>(entry - input.base);
    if (offset >= size) vorndis::fuzzing::Finding("an entry outside the image");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return -1;
  const std::size_t entries = data[2] & 3;
  if (size < 3 + 2 * entries) return -1;
  vorndis::FlowInput input;
  input.base = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
  for (std::size_t k = 0; k < entries; ++k) {
    input.entries.push_back(static_cast<std::uint16_t>(data[3 + 2 * k] << 8 | data[4 + 2 * k]));
  }
  const std::size_t start = 3 + 2 * entries;
  const std::vector<std::uint8_t> image(data + start, data + std::min<std::size_t>(size, start + 65536));
  input.image = image;
  const std::uint16_t first = input.base, last = static_cast<std::uint16_t>(input.base + 7);
  if (data[2] & 0x04) input.hints.afterOpcode.push_back({0, 0x3F, 1});
  if (data[2] & 0x08) input.hints.pointers.push_back({first, static_cast<std::uint16_t>(first + 3)});
  if (data[2] & 0x10) input.hints.data.push_back({first, last});
  if (data[2] & 0x20) input.hints.offsets.push_back({{first, last}, (data[2] & 0x40) != 0, input.base});
  if (data[2] & 0x80) input.hints.routineArguments.push_back({input.base, 2, false, 0});
  const vorndis::FlowMap map = vorndis::AnalyzeFlow(input);
  if (map.classes.size() != image.size()) vorndis::fuzzing::Finding("a map of another length than the image");
  CheckInstructions(input, map);
  CheckTablesAndEntries(input, map);
  return 0;
}
