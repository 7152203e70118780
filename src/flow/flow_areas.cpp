#include "flow/flow_areas.h"

#include <vector>

namespace vorndis {
namespace {

constexpr std::uint32_t kFirstVector = 0xFFF2;
constexpr std::uint32_t kAddressSpace = 0x10000;

bool IsCode(ByteClass c) { return c == ByteClass::kInstructionStart || c == ByteClass::kInstructionByte; }

AreaContent TableContent(const WordTable& table) {
  const std::uint32_t last = table.address + 2U * table.count - 1;
  if (table.address >= kFirstVector && last < kAddressSpace) return AreaContent::vectors;
  return table.codePointers ? AreaContent::codePointers : AreaContent::words;
}

// The number of the word table each byte belongs to, from 1; 0 for none. A
// later table wins over an earlier one. The strings of the hints follow the
// tables in the count: table number `tables.size() + 1 + k` is text k.
std::vector<std::uint32_t> TableOwners(const FlowMap& map, std::uint16_t base) {
  std::vector<std::uint32_t> owners(map.classes.size(), 0);
  const auto own = [&](std::uint16_t first, std::uint32_t bytes, std::size_t owner) {
    for (std::uint32_t k = 0; k < bytes; ++k) {
      const std::uint32_t position = static_cast<std::uint16_t>(first - base) + k;
      if (position < owners.size()) owners[position] = static_cast<std::uint32_t>(owner);
    }
  };
  for (std::size_t t = 0; t < map.tables.size(); ++t) own(map.tables[t].address, 2U * map.tables[t].count, t + 1);
  for (std::size_t k = 0; k < map.texts.size(); ++k) {
    const FlowHints::Range& text = map.texts[k];
    own(text.first, std::uint32_t{text.last} - text.first + 1, map.tables.size() + 1 + k);
  }
  return owners;
}

AreaContent OwnerContent(const FlowMap& map, std::uint32_t owner) {
  if (owner == 0) return AreaContent::bytes;
  return owner <= map.tables.size() ? TableContent(map.tables[owner - 1]) : AreaContent::text;
}

// The end of the area that begins at `first`: a program area runs over
// instructions, any other as far as the bytes belong to the same table (or
// none) and no instruction starts. Table words inside code stay code.
std::size_t AreaEnd(const FlowMap& map, const std::vector<std::uint32_t>& owners, std::size_t first) {
  const std::size_t size = map.classes.size();
  std::size_t end = first + 1;
  if (map.classes[first] == ByteClass::kInstructionStart) {
    while (end < size && IsCode(map.classes[end])) ++end;
  } else {
    while (end < size && map.classes[end] != ByteClass::kInstructionStart && owners[end] == owners[first]) ++end;
  }
  return end;
}

}  // namespace

// A code run begins only at an instruction's first byte: a further byte of an
// instruction elsewhere is data.
void BuildFlowAreas(const FlowMap& map, std::uint16_t base, AreaList& list) {
  list.pool.clear();
  list.head = nullptr;
  const std::vector<std::uint32_t> owners = TableOwners(map, base);
  AreaEntry* last = nullptr;
  for (std::size_t first = 0; first < map.classes.size();) {
    const std::size_t end = AreaEnd(map, owners, first);
    AreaEntry& area = list.pool.emplace_back();
    area.first = static_cast<std::uint32_t>(first);
    area.end = static_cast<std::uint32_t>(end);
    area.isProgram = map.classes[first] == ByteClass::kInstructionStart;
    const std::uint32_t table = area.isProgram ? 0 : owners[first];
    area.content = OwnerContent(map, table);
    if (last == nullptr) {
      list.head = &area;
    } else {
      last->next = &area;
    }
    last = &area;
    first = end;
  }
}

}  // namespace vorndis
