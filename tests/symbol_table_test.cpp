// The symbol lists: order, matching, counts and flags, checked against a
// plain list walk.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "control/fatal.h"
#include "run_support.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

// The recording as a walk of each list from its head, the way the lists are
// defined; the program's index must give the very same lists.
class ListWalkOracle {
 public:
  // Holds the same fields as the program's SymbolEntry, so that the two lists can be compared
  // field by field.
  struct Entry {
    Entry* next = nullptr;
    std::uint16_t value = 0;
    std::uint8_t size = 0;
    std::uint8_t refFlags = 0;
    std::uint8_t state = 0;
    std::uint16_t refAddress = 0;
  };

  // Finds or creates the entry for one reference. Offsets and immediates match on value alone;
  // addresses also need equal size and flags, and jump targets the same instruction too. Each list
  // stays in ascending unsigned order of value.
  void Record(std::uint16_t v, std::uint8_t s, std::uint8_t f, SymbolKind kind, std::uint16_t instruction,
              bool secondPass) {
    // The head is a sentinel: only its next pointer is used. The kind serves as the index
    // unchecked, so it must be one of the three real kinds.
    Entry& head = heads_[static_cast<std::size_t>(kind)];
    Entry* current = nullptr;
    bool isNew = true;
    if (head.next == nullptr) {
      current = head.next = Create(v, s, f, instruction);
    } else {
      Entry* e = head.next;
      Entry* p = e;
      // Stops at the first value not below v, or at the last entry. p trails one entry behind,
      // except at the start, where p and e are the same. In the list 10, 20, 40, a v of 30 stops
      // with e at 40 and p at 20; a v of 50 stops at the same place and is told apart by the
      // branches below.
      while (v > e->value && e->next != nullptr) {
        p = e;
        e = e->next;
      }
      // The entry found keeps its first size and flags, even when the new reference has others.
      if (e->value == v && kind != SymbolKind::addressKind) {
        current = e;
        isNew = false;
      } else if (e->value == v) {
        // Entries of equal value stand together, so the search can end where the value changes.
        for (Entry* run = e; run != nullptr && run->value == v; run = run->next) {
          if (run->size == s && run->refFlags == f && ((f & jumpTarget) == 0 || run->refAddress == instruction)) {
            current = run;
            isNew = false;
            break;
          }
        }
        // Linking behind p puts the entry in front of the run when a smaller value precedes it.
        // When the run begins the list, p is its first entry, so the new one lands second. The
        // order of equal values depends on this, and the program must reproduce it.
        if (isNew) {
          current = Create(v, s, f, instruction);
          current->next = p->next;
          p->next = current;
        }
      } else if (e->value > v) {
        current = Create(v, s, f, instruction);
        current->next = e;
        if (e == head.next) {
          head.next = current;
        } else {
          p->next = current;
        }
      } else {
        // Here e is the last entry and still smaller than v, so the new one goes at the end.
        current = e->next = Create(v, s, f, instruction);
      }
    }
    if (isNew) ++count_;
    // The marks go on the entry whether it was found or just created. The jump mark follows the
    // flags stored in the entry, not the argument.
    if (secondPass) {
      if ((current->refFlags & jumpTarget) != 0) current->state |= jumpUsedInPass2;
      current->state |= usedInPass2;
    }
  }

  const Entry* First(SymbolKind kind) const { return heads_[static_cast<std::size_t>(kind)].next; }
  int count() const { return count_; }

 private:
  // Each entry is allocated on its own, because the lists link entries by raw pointer and growth
  // of the pool would otherwise move them.
  Entry* Create(std::uint16_t v, std::uint8_t s, std::uint8_t f, std::uint16_t instruction) {
    pool_.push_back(std::make_unique<Entry>());
    Entry* entry = pool_.back().get();
    entry->value = v;
    entry->size = s;
    entry->refFlags = f;
    entry->refAddress = instruction;
    return entry;
  }

  std::array<Entry, 3> heads_{};
  std::vector<std::unique_ptr<Entry>> pool_;
  int count_ = 0;
};

// The state is built from the console and the file system, so those two must stay declared before
// it. The lists are initialised before a test can record anything.
struct Fixture {
  MemoryConsole console;
  MemoryFileSystem files;
  RunState state{console, files};
  Fixture() { InitSymbolTable(state); }
  // RecordSymbol takes the instruction address and the pass from the state, so both are set before
  // each call. Left out, they fall back to instruction 0 and the first pass.
  const NameText& Record(std::uint16_t v, std::uint8_t s, std::uint8_t f, SymbolKind kind,
                         std::uint16_t instruction = 0, bool secondPass = false) {
    state.instructionAddress = instruction;
    state.secondPass = secondPass;
    return RecordSymbol(state, v, s, f, kind);
  }
  // Starts behind the list head, which is no symbol itself.
  std::vector<std::uint16_t> Values(SymbolKind kind) {
    std::vector<std::uint16_t> values;
    for (const SymbolEntry* e = ListHead(state, kind).next; e != nullptr; e = e->next) values.push_back(e->value);
    return values;
  }
};

// Feeds 3000 equal recordings per seed to the program and the oracle, the first 2001 as pass 1,
// then compares the counts and all three lists entry by entry. The seeds are fixed, so a failure
// can be repeated from the number it prints.
TEST(SymbolTable, SameOrderAndFlagsAsAPlainListWalk) {
  constexpr SymbolKind kinds[] = {SymbolKind::addressKind, SymbolKind::offsetKind, SymbolKind::immediateKind};
  constexpr std::uint8_t addressFlags[] = {jumpTarget, dataAccess, flowBreak};
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    // Narrow value and instruction ranges make equal values and repeated jumps common.
    const int valueRange = seed % 2 == 0 ? 16 : 4096;
    Fixture fixture;
    ListWalkOracle oracle;
    struct Recording {
      std::uint16_t value;
      std::uint8_t size;
      std::uint8_t flags;
      SymbolKind kind;
      std::uint16_t instruction;
    };
    std::vector<Recording> firstPass;
    const auto randomRecording = [&] {
      const SymbolKind kind = kinds[random() % 3];
      // Seeds 1, 5, 9 and so on draw from all 16-bit values; the other odd seeds stay below 4096
      // and even ones below 16.
      const auto value = static_cast<std::uint16_t>(seed % 4 == 1 ? random() : random() % valueRange);
      const std::uint8_t flags = kind == SymbolKind::addressKind ? addressFlags[random() % 3] : kNoFlags;
      // Offsets take 5, 8 or 16 bits, data accesses and immediates 8 or 16, jump targets and flow
      // breaks always 16.
      const std::uint8_t size = kind == SymbolKind::offsetKind ? std::array<std::uint8_t, 3>{5, 8, 16}[random() % 3]
                                : (flags == dataAccess || kind == SymbolKind::immediateKind) ? (random() % 2 ? 8 : 16)
                                                                                             : 16;
      return Recording{value, size, flags, kind, static_cast<std::uint16_t>(random() % 8)};
    };
    // Pass 2 either repeats pass 1 for a while (as in "Disassemble all") and
    // then departs from it, or differs from the start.
    const std::size_t repeated = seed % 3 == 0 ? random() % 2001 : 0;
    for (int i = 0; i < 3000; ++i) {
      const bool secondPass = i > 2000;
      // During pass 1 the subtraction is negative and the cast gives a huge number; the test of
      // secondPass below comes first and keeps it from being used.
      const std::size_t inSecondPass = static_cast<std::size_t>(i - 2001);
      const Recording r = secondPass && inSecondPass < repeated ? firstPass[inSecondPass] : randomRecording();
      if (!secondPass) firstPass.push_back(r);
      fixture.Record(r.value, r.size, r.flags, r.kind, r.instruction, secondPass);
      oracle.Record(r.value, r.size, r.flags, r.kind, r.instruction, secondPass);
      const SymbolEntry* current = fixture.state.symbols.currentSymbol;
      ASSERT_EQ(current->value, r.value);
    }
    EXPECT_EQ(fixture.state.symbolCount, oracle.count()) << seed;
    for (const SymbolKind kind : kinds) {
      const SymbolEntry* mine = ListHead(fixture.state, kind).next;
      const ListWalkOracle::Entry* theirs = oracle.First(kind);
      // The walk ends with the shorter list, so the check behind the loop is needed to catch a
      // list with entries left over.
      for (; mine != nullptr && theirs != nullptr; mine = mine->next, theirs = theirs->next) {
        ASSERT_EQ(mine->value, theirs->value) << seed;
        ASSERT_EQ(mine->size, theirs->size) << seed;
        ASSERT_EQ(mine->refFlags, theirs->refFlags) << seed;
        ASSERT_EQ(mine->state, theirs->state) << seed;
        ASSERT_EQ(mine->refAddress, theirs->refAddress) << seed;
      }
      EXPECT_EQ(mine == nullptr, theirs == nullptr) << seed;
    }
  }
}

// Values are ordered as unsigned numbers: FFF0 comes last, although as a signed byte it would be
// -16.
TEST(SymbolTable, ListOrder) {
  Fixture f;
  f.Record(0x0010, 8, kNoFlags, SymbolKind::immediateKind);
  f.Record(0xFFF0, 8, kNoFlags, SymbolKind::immediateKind);
  f.Record(0x0000, 8, kNoFlags, SymbolKind::immediateKind);
  f.Record(0x0010, 16, kNoFlags, SymbolKind::immediateKind);  // found again, size stays 8
  EXPECT_EQ(f.Values(SymbolKind::immediateKind), (std::vector<std::uint16_t>{0x0000, 0x0010, 0xFFF0}));
  EXPECT_EQ(f.state.symbolCount, 3);
  EXPECT_EQ(ListHead(f.state, SymbolKind::immediateKind).next->next->size, 8);
}

TEST(SymbolTable, EqualAddressValuesGoInFrontOfTheRunOrSecond) {
  Fixture f;
  // The run of 0x40 begins the list: a new entry of that value goes second.
  f.Record(0x40, 8, dataAccess, SymbolKind::addressKind, 1);
  f.Record(0x40, 16, dataAccess, SymbolKind::addressKind, 2);
  // Goes second as well and pushes the word access of instruction 2 to third place, which gives
  // the order expected below.
  f.Record(0x40, 16, jumpTarget, SymbolKind::addressKind, 3);
  std::vector<std::uint8_t> sizesAndFlags;
  for (const SymbolEntry* e = ListHead(f.state, SymbolKind::addressKind).next; e != nullptr; e = e->next) {
    sizesAndFlags.push_back(static_cast<std::uint8_t>(e->size + e->refFlags));
  }
  EXPECT_EQ(sizesAndFlags, (std::vector<std::uint8_t>{8 + dataAccess, 16 + jumpTarget, 16 + dataAccess}));
  // With a smaller value in front, a new entry goes in front of the whole run.
  f.Record(0x10, 16, flowBreak, SymbolKind::addressKind, 4);
  f.Record(0x40, 16, flowBreak, SymbolKind::addressKind, 5);
  // The first entry is now 0x10, so the second is the front of the 0x40 run.
  const SymbolEntry* second = ListHead(f.state, SymbolKind::addressKind).next->next;
  EXPECT_EQ(second->refFlags, flowBreak);
  EXPECT_EQ(second->value, 0x40);
}

TEST(SymbolTable, MatchingOfAddressEntries) {
  Fixture f;
  // Three branches to one target: three entries; decoding one again finds its own.
  for (const std::uint16_t from : {0x100, 0x200, 0x300})
    f.Record(0x1234, 16, jumpTarget, SymbolKind::addressKind, from);
  f.Record(0x1234, 16, jumpTarget, SymbolKind::addressKind, 0x200);
  EXPECT_EQ(f.state.symbolCount, 3);
  // Two byte reads from different instructions share one entry; a word read makes another.
  f.Record(0x50, 8, dataAccess, SymbolKind::addressKind, 0x100);
  f.Record(0x50, 8, dataAccess, SymbolKind::addressKind, 0x200);
  f.Record(0x50, 16, dataAccess, SymbolKind::addressKind, 0x300);
  EXPECT_EQ(f.state.symbolCount, 5);
  // The shared entry keeps the address of the instruction that first made it; the second byte read
  // does not overwrite it.
  EXPECT_EQ(ListHead(f.state, SymbolKind::addressKind).next->refAddress, 0x100);
}

// A symbol known from pass 1 is only marked in pass 2. One first met in pass 2 is still added to
// the list and counted, but with a warning that shows four digits even for a byte access.
TEST(SymbolTable, PassTwoFlagsAndTheNewSymbolWarning) {
  Fixture f;
  f.Record(0x10, 16, jumpTarget, SymbolKind::addressKind, 1);
  EXPECT_EQ(f.console.Output(), "");
  f.Record(0x10, 16, jumpTarget, SymbolKind::addressKind, 1, true);
  EXPECT_EQ(f.state.symbols.currentSymbol->state, jumpUsedInPass2 | usedInPass2);
  EXPECT_EQ(f.console.Output(), "");
  f.Record(0xFF, 8, dataAccess, SymbolKind::addressKind, 2, true);
  EXPECT_EQ(f.console.Output(), "\r\nNew symbol in 2nd pass: 16'00FF\r\n");
  EXPECT_EQ(f.state.symbols.currentSymbol->state, usedInPass2);
  EXPECT_EQ(f.state.symbolCount, 2);
}

// The names come back made from value and size alone, FFF0 with size 8 giving 16'F0, while the
// count stays 0 and the address list empty.
TEST(SymbolTable, OnePassModeTouchesNoList) {
  Fixture f;
  f.state.onePass = true;
  CreateScratchSymbol(f.state);
  EXPECT_EQ(f.Record(0xC012, 16, jumpTarget, SymbolKind::addressKind), "16'C012");
  EXPECT_EQ(f.Record(0x0005, 8, kNoFlags, SymbolKind::immediateKind), "16'5");
  EXPECT_EQ(f.Record(0xFFF0, 8, kNoFlags, SymbolKind::offsetKind), "16'F0");
  EXPECT_EQ(f.state.symbolCount, 0);
  EXPECT_EQ(ListHead(f.state, SymbolKind::addressKind).next, nullptr);
}

TEST(SymbolTable, UnknownKindIsFatal) {
  Fixture f;
  try {
    // Seven lies outside the three kinds. If no exception comes, the next line fails the test.
    f.Record(1, 8, kNoFlags, static_cast<SymbolKind>(7));
    FAIL() << "no fatal error";
  } catch (const FatalError& fatal) {
    EXPECT_EQ(fatal.code, 1);
    EXPECT_EQ(fatal.message, "Unknown symbol table");
  }
}

}  // namespace
}  // namespace vorndis

namespace vorndis {
namespace {

// The densities go from a single value to a well-filled set. Random draws may repeat, so inserting
// a value twice must change nothing.
TEST(ValueSet, PredecessorAgreesWithAScan) {
  for (const int density : {1, 50, 4000}) {
    std::mt19937 random(static_cast<std::uint32_t>(density));
    ValueSet set;
    std::vector<bool> present(65536, false);
    for (int i = 0; i < density; ++i) {
      const auto v = static_cast<std::uint16_t>(random());
      set.Insert(v);
      present[v] = true;
    }
    for (int v = 0; v < 65536; v += 7) {
      // The predecessor is strictly smaller: v itself does not count even when present, and -1
      // stands for none, as it must for v = 0.
      int expected = v - 1;
      while (expected >= 0 && !present[static_cast<std::size_t>(expected)]) --expected;
      ASSERT_EQ(set.Predecessor(static_cast<std::uint16_t>(v)), expected) << density << " " << v;
    }
  }
}

}  // namespace
}  // namespace vorndis
