// Program-area discovery against a literal search: every step visits the
// whole address list, every list operation walks the list from the head,
// and every merge starts the scan again from the head. On seeded random
// images the program must give the same console record, the same area list
// and the same followed flags. For images that end below 16'FFFF the literal
// search on raw addresses must give the same results too.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <tuple>

#include "areas/areas.h"
#include "control/fatal.h"
#include "decoder/decoder.h"
#include "passes/source_reader.h"
#include "symbols/symbols.h"
#include "vorndis/memory_platform.h"

namespace vorndis {
namespace {

// A run stopped where the pass driver calls PrepareAreas: pass 1 done, the
// end recorded as a flow break, the image rewound.
struct FirstPass {
  MemoryConsole console;
  MemoryFileSystem files;
  // Declared behind the console and the files it works with, so that it is destroyed before them.
  std::unique_ptr<RunState> state;

  FirstPass(const std::vector<std::uint8_t>& image, std::uint16_t start) {
    files.AddImage("TEST.BIN", image);
    state = std::make_unique<RunState>(console, files);
    RunState& s = *state;
    s.sourceFile = files.OpenImage("TEST.BIN");
    s.sourceOpen = true;
    InitSymbolTable(s);
    s.startAddress = start;
    s.disassembleAll = false;
    s.currentAddress = start;
    // Each round notes where the instruction starts, as address and as position, before decoding
    // moves on. After the loop instructionPosition still names the last instruction, and
    // LiteralSearch relies on that for the break at the image's end.
    while (!AtImageEnd(s)) {
      s.instructionAddress = s.currentAddress;
      s.instructionPosition = s.bytesRead;
      s.byteCount = 0;
      DecodeInstruction(s);
    }
    s.endAddress = s.currentAddress;
    s.imageSize = s.bytesRead;
    // Without this entry a straight run of code up to the end would meet no event, and its area
    // would get no end.
    RecordSymbol(s, s.endAddress, 16, flowBreak, SymbolKind::addressKind);
    RewindSource(s);
  }
};

struct Span {
  std::uint32_t first;
  std::uint32_t end;
  bool isProgram;
  bool operator==(const Span& o) const {
    return std::tie(first, end, isProgram) == std::tie(o.first, o.end, o.isProgram);
  }
};

std::ostream& operator<<(std::ostream& out, const Span& span) {
  return out << (span.isProgram ? "P[" : "D[") << span.first << "," << span.end << ")";
}

// Positions count from the start of the image; raw addresses are compared as they are. Raw
// addresses keep their order only while the image does not wrap behind 16'FFFF.
enum class Measure { positions, rawAddresses };

// The constructor copies the events out of the symbol list, runs the whole search and leaves the
// results in the public members. Followed marks are kept in the copies, not in the symbol entries,
// so two of these can run on one state before PrepareAreas does.
class LiteralSearch {
 public:
  std::string console;
  std::vector<Span> areas;
  // One flag per event in the order of the symbol list, matching FollowedFlags entry by entry.
  std::vector<bool> followedFlags;
  // When set, the search stopped at the 61st level and `areas` is empty.
  bool overflow = false;
  bool passedOverJump = false;  // a jump behind a flow break, not jumped to
  bool tookJumpBehindBreak = false;

  LiteralSearch(RunState& state, Measure measure)
      : state_(state),
        raw_(measure == Measure::rawAddresses),
        origin_(raw_ ? state.startAddress : 0),
        limit_(raw_ ? state.endAddress : state.imageSize) {
    // The walk starts behind the list head, which is not an event itself.
    for (const SymbolEntry* e = ListHead(state, SymbolKind::addressKind).next; e != nullptr; e = e->next) {
      if ((e->refFlags & (jumpTarget | flowBreak)) == 0) continue;
      Event event{e->value, e->refAddress, (e->refFlags & jumpTarget) != 0, 0, 0, false};
      if (event.isJump) {
        event.ref = Of(e->refAddress);
        event.val = Of(e->value);
      } else if (raw_) {
        event.ref = e->refAddress;
        event.val = e->value;
      } else if (e->value == state.endAddress) {
        // The end of the image takes its place from the byte counts of pass 1 instead of from an
        // address.
        event.ref = state.instructionPosition;  // the last line of pass 1
        event.val = state.imageSize;
      } else {
        event.ref = Of(e->refAddress);
        // The distance from the instruction to the address behind it is taken in 16 bits, so it
        // survives a wrap: from 16'FFFE to 16'0001 is 3.
        event.val = event.ref + static_cast<std::uint16_t>(e->value - e->refAddress);
      }
      events_.push_back(event);
    }
    Search();
    // Copied after the search, which sets the flags. On overflow they show how far it got.
    for (const Event& event : events_) followedFlags.push_back(event.followed);
  }

 private:
  // For a jump, ref is where it sits and val where it leads; for a flow break, val is the place
  // right behind the instruction. The two 16-bit addresses are kept for the test whether anything
  // jumps to a jump.
  struct Event {
    std::uint16_t value;
    std::uint16_t refAddress;
    bool isJump;
    std::uint32_t ref;
    std::uint32_t val;
    bool followed;
  };
  struct Area {
    std::uint32_t first;
    std::uint32_t end;
    bool isProgram;
    // Index into pool_, or -1 at the end of the list.
    int next;
  };

  // The 16-bit difference handles wrapped addresses: with start 16'F000, address 16'0040 gives
  // position 16'1040. An address below the start becomes a large position, which the limit check
  // then rejects.
  std::uint32_t Of(std::uint16_t address) const {
    return raw_ ? address : static_cast<std::uint16_t>(address - state_.startAddress);
  }
  // A jump counts where it sits, a break where it ends. For an instruction that is both, the jump
  // is therefore met before the break.
  std::uint32_t Key(int i) const { return events_[i].isJump ? events_[i].ref : events_[i].val; }

  // Returns the event with the lowest key at or behind the position, or -1 if there is none. It
  // scans the whole list and starts over after each jump it passes over.
  int SelectNextEvent(std::uint32_t position) {
    for (;;) {
      int best = -1;
      int nearest = -1;
      for (int i = 0; i < static_cast<int>(events_.size()); ++i) {
        const Event& e = events_[i];
        // A break must begin at or behind the position, so an area that starts inside the last
        // instruction finds none. Breaks are taken whether followed or not, since several areas
        // may end at the same one; a jump is taken once.
        if (!e.isJump && e.ref >= position && e.val >= position) {
          // The strict comparison lets the earlier list entry win when a break ends exactly where
          // a jump sits.
          if (best < 0 || Key(i) < Key(best)) best = i;
          if (nearest < 0 || e.val < events_[nearest].val) nearest = i;
        } else if (e.isJump && !e.followed && e.ref >= position) {
          if (best < 0 || Key(i) < Key(best)) best = i;
        }
      }
      if (best < 0) return -1;
      // Marked before the test below, so a jump that is passed over counts as followed too.
      // Otherwise the next round would pick it again and the loop would not end.
      events_[best].followed = true;
      // The jump sits right behind a flow break, so the code in front does not run into it. It is
      // taken only if some recorded jump, followed or not, leads to its address.
      if (events_[best].isJump && nearest >= 0 && events_[best].ref == events_[nearest].val) {
        bool jumpedTo = false;
        for (const Event& e : events_) jumpedTo = jumpedTo || (e.isJump && e.value == events_[best].refAddress);
        if (!jumpedTo) {
          passedOverJump = true;
          continue;
        }
        tookJumpBehindBreak = true;
      }
      return best;
    }
  }

  // A new area is an empty, unlinked program area. Callers keep the index, because a reference
  // into the vector could dangle once it grows.
  int NewArea(std::uint32_t position) {
    pool_.push_back({position, position, true, -1});
    return static_cast<int>(pool_.size()) - 1;
  }

  // Walks from the head to the first gap that holds the position, or appends at the end. The
  // caller has checked that no known area contains it.
  int InsertArea(std::uint32_t position) {
    int prev = 0;
    for (;;) {
      const int cur = pool_[prev].next;
      if (cur < 0 || (position >= pool_[prev].end && position < pool_[cur].first)) {
        const int area = NewArea(position);
        pool_[area].next = cur;
        pool_[prev].next = area;
        return area;
      }
      prev = cur;
    }
  }

  bool InKnownArea(std::uint32_t position) const {
    for (int a = 0; a >= 0; a = pool_[a].next) {
      if (pool_[a].first <= position && position < pool_[a].end) return true;
    }
    return false;
  }

  // Goes back to the area and position saved at the jump. The scan resumes at the jump itself,
  // which is already marked and so is not chosen again.
  void Pop() {
    console += "b";
    current_ = stack_[depth_].first;
    position_ = stack_[depth_].second;
    --depth_;
  }

  void Search() {
    console = "\r\nFind Program areas: b(ack) E(nd) J(ump or call) s(ubtree) T(runcated)\r\n";
    // The head is the first entry of the pool; every walk over the list starts at index 0.
    current_ = NewArea(origin_);
    position_ = origin_;
    for (;;) {
      const int e = SelectNextEvent(position_);
      // With T the area keeps the end it had, which for a new one means it stays empty. With E it
      // ends right behind the flow break.
      if (e < 0 || !events_[e].isJump) {
        console += e < 0 ? "T" : "E";
        if (e >= 0) pool_[current_].end = events_[e].val;
        if (depth_ == 0) break;
        Pop();
        continue;
      }
      console += "J";
      position_ = events_[e].ref;
      // A provisional end: the target check below must see only the code in front of the jump as
      // explored. A later event of the same area moves it on.
      pool_[current_].end = position_;
      // The level is counted before the target is looked at, so a jump out of the image can
      // overflow as well.
      if (++depth_ > 60) {
        overflow = true;
        return;
      }
      console += "s";
      // Saves the jump's own position and so must come before position_ moves to the target.
      stack_[depth_] = {current_, position_};
      position_ = events_[e].val;
      if (position_ >= origin_ && position_ < limit_ && !InKnownArea(position_)) {
        current_ = InsertArea(position_);
      } else {
        Pop();
      }
    }
    MakeContiguous();
    for (int a = 0; a >= 0; a = pool_[a].next) {
      // Subtracting the origin makes the results of both measures comparable.
      areas.push_back({pool_[a].first - origin_, pool_[a].end - origin_, pool_[a].isProgram});
    }
  }

  void MakeContiguous() {
    console += "\r\nMake Program areas contiguous: ";
    int prev = 0;
    int cur = pool_[0].next;
    while (cur >= 0) {
      if (pool_[prev].end >= pool_[cur].first) {
        console += ".";
        // Takes the later area's end, not the higher of the two. What a shorter area leaves
        // uncovered becomes data below.
        pool_[prev].end = pool_[cur].end;
        pool_[prev].next = pool_[cur].next;
        // Starting over from the head after each merge is the slow but plain form of the rule.
        prev = 0;
        cur = pool_[0].next;
      } else {
        prev = cur;
        cur = pool_[cur].next;
      }
    }
    console += "\r\nAdd Data areas: ";
    prev = 0;
    cur = pool_[0].next;
    for (;;) {
      if (cur < 0) {
        // Behind the last area a data area fills up to the limit, unless the area already reaches
        // it.
        if (pool_[prev].end < limit_) {
          console += "D";
          const int area = NewArea(pool_[prev].end);
          pool_[prev].next = area;
          pool_[area].end = limit_;
          pool_[area].isProgram = false;
        }
        return;
      }
      if (pool_[prev].end < pool_[cur].first) {
        console += "D";
        // The new area first gets the next area's start as both bounds, which fixes its end; its
        // own start is then moved down to the end of the area in front. The next round finds no
        // gap there and moves on.
        const int area = NewArea(pool_[cur].first);
        pool_[area].next = cur;
        pool_[prev].next = area;
        pool_[area].first = pool_[prev].end;
        pool_[area].isProgram = false;
        cur = area;
        continue;
      }
      prev = cur;
      cur = pool_[cur].next;
    }
  }

  RunState& state_;
  bool raw_;
  std::uint32_t origin_;
  std::uint32_t limit_;
  std::vector<Event> events_;
  // Areas in the order of their creation. Merged ones stay here but are no longer linked, so only
  // a walk over `next` gives the list.
  std::vector<Area> pool_;
  int current_ = 0;
  std::uint32_t position_ = 0;
  int depth_ = 0;
  // Levels 1 to 60 are used; slot 0 stays free because depth_ is raised before the store.
  std::array<std::pair<int, std::uint32_t>, 61> stack_{};
};

std::vector<Span> Spans(const AreaList& list) {
  std::vector<Span> spans;
  for (const AreaEntry* a = list.head; a != nullptr; a = a->next) spans.push_back({a->first, a->end, a->isProgram});
  return spans;
}

// Uses the same filter and order as the LiteralSearch constructor; a change to one needs the same
// change in the other.
std::vector<bool> FollowedFlags(RunState& state) {
  std::vector<bool> flags;
  for (const SymbolEntry* e = ListHead(state, SymbolKind::addressKind).next; e != nullptr; e = e->next) {
    if ((e->refFlags & (jumpTarget | flowBreak)) != 0) flags.push_back((e->state & followed) != 0);
  }
  return flags;
}

enum class Kind { randomBytes, flowDense, branchDense };

// Random bytes; or code dense with jumps, branches, calls and returns; or
// code dense with conditional branches and calls, whose areas nest deeply.
std::vector<std::uint8_t> RandomImage(std::mt19937& random, std::size_t size, Kind kind) {
  constexpr std::uint8_t kFlow[] = {0x20, 0x26, 0x27, 0x16, 0x17, 0x8D, 0x7E, 0xBD, 0x6E, 0x0E, 0x39, 0x12};
  constexpr std::uint8_t kBranches[] = {0x26, 0x27, 0x2A, 0x8D, 0x12};
  std::vector<std::uint8_t> image(size);
  for (std::uint8_t& b : image) {
    b = static_cast<std::uint8_t>(random());
    // About a third of the bytes are replaced here, about half in the branch-dense kind. The extra
    // draws happen only for the kind concerned, so adding or moving one changes the images of the
    // seeds involved.
    if (kind == Kind::flowDense && random() % 3 == 0) b = kFlow[random() % std::size(kFlow)];
    if (kind == Kind::branchDense && random() % 2 == 0) b = kBranches[random() % std::size(kBranches)];
  }
  return image;
}

// Each area begins where the one before it ends, no two program areas
// follow each other, and the last area reaches the end of the image: so
// pass 2 always finds an area for its line.
void ExpectContiguousCover(const std::vector<Span>& spans, std::uint32_t imageSize, std::uint32_t seed) {
  // The checks of the first and last area below need at least one entry.
  ASSERT_FALSE(spans.empty()) << seed;
  EXPECT_EQ(spans.front().first, 0U) << seed;
  for (std::size_t i = 1; i < spans.size(); ++i) {
    EXPECT_EQ(spans[i].first, spans[i - 1].end) << seed << " area " << i;
    EXPECT_FALSE(spans[i].isProgram && spans[i - 1].isProgram) << seed << " area " << i;
  }
  EXPECT_EQ(spans.back().end, imageSize) << seed;
}

TEST(AreasOracle, SameSearchAsALiteralWalkOnRandomImages) {
  // These four flags guard the test itself: if the images stopped producing one of the outcomes,
  // the comparisons could pass without covering it.
  bool sawOverflow = false;
  bool sawCompleteSearch = false;
  bool sawPassedOverJump = false;
  bool sawTakenJumpBehindBreak = false;
  for (std::uint32_t seed = 1; seed <= 240; ++seed) {
    std::mt19937 random(seed);
    // One seed in eight allows up to 12000 bytes, the others up to 3000.
    const std::size_t size = 1 + random() % (seed % 8 == 0 ? 12000 : 3000);
    const std::vector<std::uint8_t> image = RandomImage(random, size, static_cast<Kind>(seed % 3));
    // Some images end at 16'FFFF, some run past it, most lie inside.
    const std::uint16_t start = seed % 5 == 0   ? static_cast<std::uint16_t>(0x10000 - size)
                                : seed % 5 == 1 ? static_cast<std::uint16_t>(0x10000 - size / 2)
                                                : static_cast<std::uint16_t>(random() % (0x10000 - size));
    FirstPass pass(image, start);
    RunState& state = *pass.state;
    // Both literal searches run before PrepareAreas, while the state is still as pass 1 left it.
    const LiteralSearch literal(state, Measure::positions);
    // The end lies behind the last byte: an image filling up to 16'FFFF has the sum 16'10000,
    // which no 16-bit address can hold.
    const bool endsBelowTop = start + size <= 0xFFFF;
    // Where raw addresses do not apply, the search by positions is repeated, so the comparisons
    // below need no special case.
    const LiteralSearch raw(state, endsBelowTop ? Measure::rawAddresses : Measure::positions);
    // Only what PrepareAreas itself writes is compared.
    const std::size_t consoleBefore = pass.console.Output().size();
    bool overflow = false;
    try {
      PrepareAreas(state);
    } catch (const FatalError& fatal) {
      EXPECT_EQ(fatal.code, 6) << seed;
      overflow = true;
    }
    EXPECT_EQ(pass.console.Output().substr(consoleBefore), literal.console) << seed;
    EXPECT_EQ(raw.console, literal.console) << seed;
    EXPECT_EQ(raw.areas, literal.areas) << seed;
    EXPECT_EQ(overflow, literal.overflow) << seed;
    // Checked after an overflow too, so both searches must have marked the same events by then.
    EXPECT_EQ(FollowedFlags(state), literal.followedFlags) << seed;
    // After a stack overflow the area list is unfinished, and the literal search gives none to
    // compare it with.
    if (!overflow) {
      EXPECT_EQ(Spans(state.areas), literal.areas) << seed;
      ExpectContiguousCover(Spans(state.areas), state.imageSize, seed);
      // The current area must be back at the head, because pass 2 begins with the first byte.
      EXPECT_EQ(state.currentArea, state.areas.head) << seed;
    }
    sawOverflow = sawOverflow || overflow;
    sawCompleteSearch = sawCompleteSearch || !overflow;
    sawPassedOverJump = sawPassedOverJump || literal.passedOverJump;
    sawTakenJumpBehindBreak = sawTakenJumpBehindBreak || literal.tookJumpBehindBreak;
  }
  // The images reach both ends of the search and both outcomes of a jump
  // right behind a flow break.
  EXPECT_TRUE(sawOverflow);
  EXPECT_TRUE(sawCompleteSearch);
  EXPECT_TRUE(sawPassedOverJump);
  EXPECT_TRUE(sawTakenJumpBehindBreak);
}

}  // namespace
}  // namespace vorndis
