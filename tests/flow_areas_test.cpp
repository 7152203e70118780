// The flow analysis's byte classes as areas: where a program area begins and
// ends, and which words of a table become an area of their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flow/flow_areas.h"

namespace vorndis {
namespace {

// Classes one character per byte: C instruction start, c further instruction byte, D data.
std::vector<ByteClass> Classes(const std::string& text) {
  std::vector<ByteClass> classes;
  for (char c : text) {
    classes.push_back(c == 'C'   ? ByteClass::kInstructionStart
                      : c == 'c' ? ByteClass::kInstructionByte
                                 : ByteClass::kData);
  }
  return classes;
}

// Each area as its kind (P program, D bytes, W words, T code pointers, V vectors, S text) and [first, end).
std::string AreaText(const AreaList& list) {
  std::string text;
  for (const AreaEntry* area = list.head; area != nullptr; area = area->next) {
    char kind = 'P';
    if (!area->isProgram) {
      switch (area->content) {
        case AreaContent::bytes:
        case AreaContent::labelledBytes: kind = 'D'; break;
        case AreaContent::words: kind = 'W'; break;
        case AreaContent::codePointers: kind = 'T'; break;
        case AreaContent::vectors: kind = 'V'; break;
        case AreaContent::text: kind = 'S'; break;
        case AreaContent::fill: kind = 'F'; break;
        case AreaContent::hexBytes: kind = 'H'; break;
      }
    }
    if (!text.empty()) text += ' ';
    text += kind + std::to_string(area->first) + "-" + std::to_string(area->end);
  }
  return text;
}

WordTable Table(std::uint16_t address, std::uint16_t count, bool codePointers) {
  WordTable table;
  table.address = address;
  table.count = count;
  table.codePointers = codePointers;
  return table;
}

TEST(FlowAreas, RunsOfCodeDataAndTables) {
  struct Case {
    const char* what;
    std::uint16_t base;
    std::string classes;
    std::vector<WordTable> tables;
    std::string areas;
  };
  const std::vector<Case> cases = {
      {"code, then data", 0x1000, "CccCcDDD", {}, "P0-5 D5-8"},
      {"a further byte without its start is data", 0x1000, "DcCcc", {}, "D0-2 P2-5"},
      {"table words inside code stay code", 0x1000, "CcccDDDD", {Table(0x1002, 3, true)}, "P0-4 T4-8"},
      {"a later table wins", 0x1000, "DDDDDDDD", {Table(0x1000, 4, false), Table(0x1002, 1, true)}, "W0-2 T2-4 W4-8"},
      {"an instruction splits a table", 0x1000, "DDCcDD", {Table(0x1000, 3, false)}, "W0-2 P2-4 W4-6"},
      {"two tables side by side", 0x1000, "DDDD", {Table(0x1000, 1, false), Table(0x1002, 1, false)}, "W0-2 W2-4"},
      {"a table past the image's end", 0x1000, "DDDD", {Table(0x1002, 4, false)}, "D0-2 W2-4"},
      {"the vectors", 0xFFF0, "DDDDDDDDDDDDDDDD", {Table(0xFFF2, 7, true)}, "D0-2 V2-16"},
  };
  for (const Case& c : cases) {
    FlowMap map;
    map.classes = Classes(c.classes);
    map.tables = c.tables;
    AreaList list;
    BuildFlowAreas(map, c.base, list);
    EXPECT_EQ(AreaText(list), c.areas) << c.what;
  }
}

TEST(FlowAreas, AnEmptyMapHasNoAreas) {
  AreaList list;
  list.pool.emplace_back();
  list.head = &list.pool.front();
  BuildFlowAreas(FlowMap{}, 0, list);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_TRUE(list.pool.empty());
}

}  // namespace
}  // namespace vorndis
