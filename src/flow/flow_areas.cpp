#include "flow/flow_areas.h"

#include <vector>

namespace vorndis {
namespace {

constexpr std::uint32_t kFirstVector = 0xFFF2;
constexpr std::uint32_t kAddressSpace = 0x10000;

// What an area holds, byte by byte: a new area begins where it changes.
struct Piece {
  bool isProgram = false;
  AreaContent content = AreaContent::bytes;
  std::uint32_t table = 0;  // the number of the word table, for words
  bool operator==(const Piece&) const = default;
};

bool IsCode(ByteClass c) { return c == ByteClass::kInstructionStart || c == ByteClass::kInstructionByte; }

AreaContent TableContent(const WordTable& table) {
  const std::uint32_t last = table.address + 2U * table.count - 1;
  if (table.address >= kFirstVector && last < kAddressSpace) return AreaContent::vectors;
  return table.codePointers ? AreaContent::codePointers : AreaContent::words;
}

std::vector<Piece> PiecesOf(const FlowMap& map, std::uint16_t base) {
  std::vector<Piece> pieces(map.classes.size());
  for (std::size_t i = 0; i < map.classes.size(); ++i) {
    // A code run begins only at an instruction's first byte.
    const bool code = map.classes[i] == ByteClass::kInstructionStart ||
                      (map.classes[i] == ByteClass::kInstructionByte && i > 0 && pieces[i - 1].isProgram);
    pieces[i].isProgram = code && IsCode(map.classes[i]);
  }
  for (std::size_t t = 0; t < map.tables.size(); ++t) {
    const WordTable& table = map.tables[t];
    for (std::uint32_t k = 0; k < 2U * table.count; ++k) {
      const std::uint32_t position = static_cast<std::uint16_t>(table.address - base) + k;
      if (position >= pieces.size() || pieces[position].isProgram) continue;
      pieces[position] = Piece{false, TableContent(table), static_cast<std::uint32_t>(t + 1)};
    }
  }
  return pieces;
}

}  // namespace

void BuildFlowAreas(const FlowMap& map, std::uint16_t base, AreaList& list) {
  list.pool.clear();
  list.head = nullptr;
  const std::vector<Piece> pieces = PiecesOf(map, base);
  AreaEntry* last = nullptr;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (last != nullptr && pieces[i] == pieces[i - 1]) {
      last->end = static_cast<std::uint32_t>(i + 1);
      continue;
    }
    AreaEntry& area = list.pool.emplace_back();
    area.first = static_cast<std::uint32_t>(i);
    area.end = static_cast<std::uint32_t>(i + 1);
    area.isProgram = pieces[i].isProgram;
    area.content = pieces[i].content;
    if (last == nullptr) {
      list.head = &area;
    } else {
      last->next = &area;
    }
    last = &area;
  }
}

}  // namespace vorndis
