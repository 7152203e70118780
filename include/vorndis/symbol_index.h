// The indexes that let a recording find its place in a symbol list without
// walking it: which values a list holds (with the nearest smaller value), the
// run of entries of each value, and the address entries by what tells them
// apart.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "vorndis/types.h"

namespace vorndis {

// A set of 16-bit values with a search for the largest value below a given one.
class ValueSet {
 public:
  bool Contains(std::uint16_t value) const { return ((words_[value >> 6] >> (value & 63)) & 1U) != 0; }

  void Insert(std::uint16_t value) {
    words_[value >> 6] |= std::uint64_t{1} << (value & 63);
    summary_[value >> 12] |= std::uint64_t{1} << ((value >> 6) & 63);
  }

  // The largest value below `value`, or -1 when there is none.
  int Predecessor(std::uint16_t value) const {
    const int word = value >> 6;
    const std::uint64_t below = words_[static_cast<std::size_t>(word)] & LowBits(value & 63);
    if (below != 0) return (word << 6) + HighestBit(below);
    for (int group = word >> 6, limit = word & 63; group >= 0; --group, limit = 64) {
      const std::uint64_t words = summary_[static_cast<std::size_t>(group)] & LowBits(limit);
      if (words == 0) continue;
      const int found = (group << 6) + HighestBit(words);
      return (found << 6) + HighestBit(words_[static_cast<std::size_t>(found)]);
    }
    return -1;
  }

 private:
  static std::uint64_t LowBits(int count) { return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1; }
  static int HighestBit(std::uint64_t bits) { return 63 - std::countl_zero(bits); }

  std::array<std::uint64_t, 1024> words_{};
  std::array<std::uint64_t, 16> summary_{};  // bit w: words_[w] is not empty
};

// The symbol entries of a run, numbered in the order they were made, in
// chunks that never move: an entry keeps its place until the run ends, and
// its number finds it with a shift and a mask.
class SymbolPool {
 public:
  SymbolEntry& emplace_back() {
    if ((size_ & kChunkMask) == 0) chunks_.push_back(std::make_unique<SymbolEntry[]>(kChunkSize));
    return chunks_.back()[size_++ & kChunkMask];
  }
  SymbolEntry& operator[](std::size_t number) { return chunks_[number >> kChunkShift][number & kChunkMask]; }
  const SymbolEntry& operator[](std::size_t number) const {
    return chunks_[number >> kChunkShift][number & kChunkMask];
  }
  std::size_t size() const { return size_; }

 private:
  static constexpr int kChunkShift = 10;
  static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkShift;
  static constexpr std::size_t kChunkMask = kChunkSize - 1;
  std::vector<std::unique_ptr<SymbolEntry[]>> chunks_;
  std::size_t size_ = 0;
};

// The entries of one value stand together in a list; the index keeps the last
// of them (the first follows from the entry before the run), by value, in an
// open-addressing table of entry numbers (the value is read back from the
// entry) that grows with the values the list holds: memory follows the
// symbols, not the range of values.
class ListIndex {
 public:
  ValueSet values;

  // The last entry of the run of `value`, which the list holds.
  SymbolEntry& RunLast(SymbolPool& pool, std::uint16_t value) const { return pool[slots_[Find(pool, value)] - 1]; }

  // Makes entry `number` of the pool the last of the run of `value`.
  void SetRunLast(const SymbolPool& pool, std::uint16_t value, std::size_t number) {
    if ((count_ + 1) * 2 > slots_.size()) Grow(pool);
    std::uint32_t& slot = slots_[Find(pool, value)];
    if (slot == 0) ++count_;
    slot = static_cast<std::uint32_t>(number + 1);
  }

 private:
  static std::size_t Home(std::uint16_t value, std::size_t mask) { return (value * 0x9E3779B1U >> 12) & mask; }

  // The slot of `value`, or the free slot where it would go.
  std::size_t Find(const SymbolPool& pool, std::uint16_t value) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Home(value, mask);
    while (slots_[i] != 0 && pool[slots_[i] - 1].value != value) i = (i + 1) & mask;
    return i;
  }

  // Twice the slots (or the first ones), the entries placed again.
  void Grow(const SymbolPool& pool);

  std::vector<std::uint32_t> slots_;  // entry number + 1; 0 is a free slot
  std::size_t count_ = 0;
};

// What tells two address entries of one value apart: a jump target gets one
// entry per jumping instruction, other references share one per size and flag.
inline std::uint64_t AddressKey(std::uint16_t value, std::uint8_t size, std::uint8_t refFlags,
                                std::uint16_t refAddress) {
  const std::uint64_t jumper = (refFlags & jumpTarget) != 0 ? refAddress : 0;
  return value | (std::uint64_t{size} << 16) | (std::uint64_t{refFlags} << 24) | (jumper << 32);
}

inline std::uint64_t AddressKey(const SymbolEntry& entry) {
  return AddressKey(entry.value, entry.size, entry.refFlags, entry.refAddress);
}

// Address entries by key, in one open-addressing table of entry numbers (the
// key is worked out again from the entry): four bytes a slot, no allocation
// per entry.
class AddressEntryIndex {
 public:
  using Pool = SymbolPool;

  SymbolEntry* Find(Pool& pool, std::uint64_t key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == 0) return nullptr;
      SymbolEntry& entry = pool[slots_[i] - 1];
      if (AddressKey(entry) == key) return &entry;
    }
  }

  // `number` is the entry's place in the pool.
  void Insert(const Pool& pool, std::uint64_t key, std::size_t number) {
    if ((count_ + 1) * 2 > slots_.size()) Grow(pool);
    Place(key, static_cast<std::uint32_t>(number + 1));
    ++count_;
  }

 private:
  // The top bits of the product: they depend on every bit of the key, the
  // jumping instruction's address (bits 32 to 47) included, so that the calls
  // of one target spread over the table instead of forming one cluster.
  std::size_t Home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> homeShift_);
  }

  void Place(std::uint64_t key, std::uint32_t slot) {
    std::size_t i = Home(key);
    while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = slot;
  }

  // Twice the slots (or the first ones), the entries placed again.
  void Grow(const Pool& pool);

  std::vector<std::uint32_t> slots_;  // entry number + 1; 0 is a free slot
  std::size_t count_ = 0;
  int homeShift_ = 64;  // 64 - log2(slots_.size())
};

}  // namespace vorndis
