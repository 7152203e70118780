// The area list: insertion in address order, the test for a known position,
// and the completion into contiguous program and data areas.
#include <gtest/gtest.h>

#include <tuple>

#include "areas/area_list.h"
#include "areas/areas.h"
#include "vorndis/memory_platform.h"

namespace vorndis {
namespace {

// A copy of one list entry for comparison. The range is half open: an area with end 4 holds
// position 3 but not 4. Tables leave isProgram out for program areas.
struct Span {
  std::uint32_t first;
  std::uint32_t end;
  bool isProgram = true;
  bool operator==(const Span& other) const {
    return std::tie(first, end, isProgram) == std::tie(other.first, other.end, other.isProgram);
  }
};

std::ostream& operator<<(std::ostream& out, const Span& span) {
  return out << (span.isProgram ? "P[" : "D[") << span.first << "," << span.end << ")";
}

// Keeps the order of the links, so comparing two results also checks where an area was inserted.
std::vector<Span> Spans(const AreaList& list) {
  std::vector<Span> spans;
  for (const AreaEntry* area = list.head; area != nullptr; area = area->next) {
    spans.push_back({area->first, area->end, area->isProgram});
  }
  return spans;
}

// The order of the members matters: the state is built from the console and the files, and the
// area list from the state, so each must be declared behind what it uses.
struct Fixture {
  MemoryConsole console;
  MemoryFileSystem files;
  RunState state{console, files};
  GrowingAreaList areas{state.areas};

  // The head ends at `headEnd`; each further area is inserted and given its end.
  explicit Fixture(std::uint32_t headEnd, const std::vector<Span>& more = {}) {
    // The ends must be set before the next insertion, because the place of a new area depends on
    // the ends of those already in the list. A new area is empty until SetEnd is called.
    areas.SetEnd(areas.Head(), headEnd);
    for (const Span& span : more) areas.SetEnd(areas.InsertArea(span.first), span.end);
  }
};

// Ends such as 16'10000 show that positions need more than 16 bits: an area that reaches the end
// of 64 KB must still hold 16'FFFF. An empty area holds no position, not even its own first.
TEST(AreasList, KnownPositions) {
  struct KnownCase {
    const char* name;
    std::uint32_t headEnd;
    std::vector<Span> more;
    std::uint32_t position;
    bool known;
  };
  const KnownCase cases[] = {
      {"first of a non-empty area", 4, {}, 0, true},
      {"last position of an area", 4, {}, 3, true},
      {"end of an area", 4, {}, 4, false},
      {"first of an empty area", 0, {}, 0, false},
      {"first of an empty area behind others", 4, {{10, 10}}, 10, false},
      {"inside a later area", 4, {{10, 20}}, 15, true},
      {"in a gap", 4, {{10, 20}}, 7, false},
      {"behind the last area", 4, {{10, 20}}, 20, false},
      {"inside an area that an earlier one overlaps", 12, {{10, 20}}, 19, true},
      {"high positions", 4, {{0x7FFF, 0x8001}, {0xFFF0, 0x10000}}, 0x8000, true},
      {"the last position of 64 KB", 4, {{0x7FFF, 0x8001}, {0xFFF0, 0x10000}}, 0xFFFF, true},
      {"between high areas", 4, {{0x7FFF, 0x8001}, {0xFFF0, 0x10000}}, 0x8001, false},
  };
  // Each case gets its own list, so no insertion carries over to the next.
  for (const KnownCase& c : cases) {
    Fixture fixture(c.headEnd, c.more);
    EXPECT_EQ(fixture.areas.InKnownArea(c.position), c.known) << c.name;
  }
}

// A new area goes between two neighbours when the position is at or behind the end of the first
// and below the start of the second, or else to the end of the list. With [0,4), [10,10), [30,40)
// and position 10, the place behind the head fails because 10 is not below 10; the place behind
// the empty area fits.
TEST(AreasList, InsertionPlaces) {
  struct InsertCase {
    const char* name;
    std::uint32_t headEnd;
    std::vector<Span> more;
    std::uint32_t position;
    std::vector<Span> after;
  };
  const InsertCase cases[] = {
      {"only the head: behind it", 4, {}, 9, {{0, 4}, {9, 9}}},
      {"empty head at the same position: behind it", 0, {}, 0, {{0, 0}, {0, 0}}},
      {"at the end of an area, in front of a higher one", 4, {{10, 20}}, 4, {{0, 4}, {4, 4}, {10, 20}}},
      {"inside a gap", 4, {{10, 20}}, 7, {{0, 4}, {7, 7}, {10, 20}}},
      {"behind the last area", 4, {{10, 20}}, 25, {{0, 4}, {10, 20}, {25, 25}}},
      {"at the first of an empty area: directly behind it",
       4,
       {{10, 10}, {30, 40}},
       10,
       {{0, 4}, {10, 10}, {10, 10}, {30, 40}}},
      {"behind an empty area that an area of the same first follows",
       4,
       {{10, 10}, {10, 10}},
       10,
       {{0, 4}, {10, 10}, {10, 10}, {10, 10}}},
      {"in front of a higher area that begins inside nothing",
       4,
       {{30, 40}, {10, 12}},
       20,
       {{0, 4}, {10, 12}, {20, 20}, {30, 40}}},
  };
  for (const InsertCase& c : cases) {
    Fixture fixture(c.headEnd, c.more);
    // Insertion is tested only for positions outside the known areas, the condition under which
    // the search inserts. ASSERT stops the test, since a wrong table entry would make the checks
    // below meaningless.
    ASSERT_FALSE(fixture.areas.InKnownArea(c.position)) << c.name;
    const AreaEntry& area = fixture.areas.InsertArea(c.position);
    EXPECT_EQ(area.first, c.position) << c.name;
    EXPECT_TRUE(area.isProgram) << c.name;
    EXPECT_EQ(Spans(fixture.state.areas), c.after) << c.name;
  }
}

// A merge takes over the end of the later area even when it is lower: [0,8) and [2,6) become
// [0,6), and in an image of 8 bytes the rest [6,8) turns into data. Merging comes first, so that
// gaps are measured between the areas that remain. An empty head stays in the list with a data
// area behind it.
TEST(AreasList, MakeAreasContiguous) {
  struct ContiguousCase {
    const char* name;
    std::vector<Span> programAreas;  // the first is the head
    std::uint32_t imageSize;
    std::string dots;
    std::string dataLetters;
    std::vector<Span> after;
  };
  const ContiguousCase cases[] = {
      {"second area starts at the first one's end", {{0, 5}, {5, 9}}, 9, ".", "", {{0, 9}}},
      {"one position apart: a data area of one byte", {{0, 5}, {6, 9}}, 9, "", "D", {{0, 5}, {5, 6, false}, {6, 9}}},
      {"a chain of overlapping areas", {{0, 4}, {2, 6}, {5, 8}, {7, 9}}, 9, "...", "", {{0, 9}}},
      {"an area inside the one before, with a lower end", {{0, 8}, {2, 6}}, 8, ".", "D", {{0, 6}, {6, 8, false}}},
      {"an empty area inside a longer one", {{0, 9}, {4, 4}}, 12, ".", "D", {{0, 4}, {4, 12, false}}},
      {"last area ends at the end of the image", {{0, 3}, {5, 12}}, 12, "", "D", {{0, 3}, {3, 5, false}, {5, 12}}},
      {"last area ends below the end of the image",
       {{0, 3}, {5, 10}},
       12,
       "",
       "DD",
       {{0, 3}, {3, 5, false}, {5, 10}, {10, 12, false}}},
      {"only the head, ending below the end", {{0, 3}}, 5, "", "D", {{0, 3}, {3, 5, false}}},
      {"only the head, ending at the end", {{0, 5}}, 5, "", "", {{0, 5}}},
      {"an empty head in front of an area", {{0, 0}, {4, 8}}, 8, "", "D", {{0, 0}, {0, 4, false}, {4, 8}}},
      {"an empty image", {{0, 0}}, 0, "", "", {{0, 0}}},
  };
  for (const ContiguousCase& c : cases) {
    // The fixture makes the head itself, so only the end of the first table entry is used; its
    // first must be 0. The table must name at least one area.
    Fixture fixture(c.programAreas.front().end, std::vector<Span>(c.programAreas.begin() + 1, c.programAreas.end()));
    // Has to be set before the call, because the space between the last area and the image size
    // decides on the final data area.
    fixture.state.imageSize = c.imageSize;
    MakeAreasContiguous(fixture.state);
    // The console was empty before, so the whole output is compared. Both headings are expected
    // even when no dot or letter follows them.
    EXPECT_EQ(fixture.console.Output(),
              "\r\nMake Program areas contiguous: " + c.dots + "\r\nAdd Data areas: " + c.dataLetters)
        << c.name;
    EXPECT_EQ(Spans(fixture.state.areas), c.after) << c.name;
  }
}

}  // namespace
}  // namespace vorndis
