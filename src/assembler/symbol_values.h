// The names of a text and their values: labels and definitions. A name is
// entered once, when it is first read, and its terms then carry the entry's
// number, so that pass 2 finds values without looking names up again. The
// table hashes views into the text: defining and finding a name allocates
// nothing beyond the table itself.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "assembler/hash_slot.h"
#include "assembler/text_scan.h"

namespace vorndis::assembler {

// What the table knows a name by besides its characters: its first eight
// packed in one number (the first lowest, 0 beyond a shorter name's end),
// so that most names compare in one test, and a hash of them all.
struct NameKey {
  std::uint64_t head = 0;
  std::uint32_t hash = 0;
};

namespace name_key {
inline constexpr std::size_t kHeadLength = 8;
// The hash of the head and the length, then of each character beyond the head.
constexpr std::uint64_t Start(std::uint64_t head, std::size_t length) { return MixedKey(head ^ length); }
constexpr std::uint64_t Add(std::uint64_t hash, char c) {
  return (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
}
// The top half of the mixed key, whose low bits (the slot, by a mask) every
// bit of the name reaches.
constexpr NameKey Finish(std::uint64_t head, std::uint64_t hash) {
  return NameKey{head, static_cast<std::uint32_t>(hash >> 32)};
}
// The last character's multiply reaches only the bits above it, so a name
// longer than its head is mixed once more: else names that differ in their
// last character would share their top bits, the table's slot.
inline NameKey Rest(std::string_view name, std::uint64_t head) {
  std::uint64_t hash = Start(head, name.size());
  if (name.size() <= kHeadLength) return Finish(head, hash);
  for (std::size_t i = kHeadLength; i < name.size(); ++i) hash = Add(hash, name[i]);
  return Finish(head, hash * 0x9E3779B97F4A7C15ULL);
}
}  // namespace name_key

// The key of any name, read a character at a time.
inline NameKey KeyOfName(std::string_view name) {
  std::uint64_t head = 0;
  const std::size_t headLength = name.size() < name_key::kHeadLength ? name.size() : name_key::kHeadLength;
  for (std::size_t i = headLength; i-- > 0;) head = head << 8 | static_cast<unsigned char>(name[i]);
  return name_key::Rest(name, head);
}

// The same for a name in a line, whose head is read at once: the line has
// room after it (kReadAhead).
inline NameKey KeyOfNameInLine(std::string_view name) {
  return name_key::Rest(name, LoadWord(name.data(), name.size()));
}

class SymbolValues {
 public:
  // `expectedNames`, a generous guess (the table grows when half of it is
  // taken), sizes the table so that it seldom has to grow.
  explicit SymbolValues(std::size_t expectedNames = 0);

  // The entry of `name`, made (undefined) when the name is new.
  std::uint32_t Enter(std::string_view name);
  // The same when the name's key is known. Inline: it runs for every name
  // read, and most are found.
  std::uint32_t Enter(std::string_view name, NameKey key) {
    for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & mask_) {
      const std::uint32_t taken = slots_[slot];
      if (taken == 0) return Add(name, key, slot);
      const Entry& entry = entries_[taken - 1];
      if (SameName(entry, name, key)) return taken - 1;
    }
  }
  // Defines the entry; a second definition must give the same value.
  // Inline: it runs for every label.
  void Define(std::uint32_t symbol, std::uint16_t value, std::uint32_t lineNumber) {
    Entry& entry = entries_[symbol];
    if (entry.defined) {
      if (entry.value != value) FailRedefined(entry, value);
      return;
    }
    entry.value = value;
    entry.lineNumber = lineNumber;
    entry.defined = true;
  }
  bool IsDefined(std::uint32_t symbol) const { return entries_[symbol].defined; }
  std::uint32_t Count() const { return static_cast<std::uint32_t>(entries_.size()); }
  // The value of a defined entry.
  std::uint16_t ValueOf(std::uint32_t symbol) const { return entries_[symbol].value; }
  std::string_view Name(std::uint32_t symbol) const { return entries_[symbol].Name(); }
  bool IsKnown(const Term& term) const { return !term.IsName() || IsDefined(term.symbol); }
  // The value of a name (a fault when nothing defines it) or of a number.
  std::int32_t Value(const Term& term) const {
    if (!term.IsName()) return term.number;
    const Entry& entry = entries_[term.symbol];
    if (!entry.defined) FailUndefined(term);
    return entry.value;
  }

 private:
  // The key's fields side by side with the name's: 32 bytes an entry, as
  // there is one for about every third line.
  struct Entry {
    const char* text;
    std::uint64_t head;
    std::uint32_t hash;
    std::uint32_t length;
    std::uint32_t lineNumber = 0;
    std::uint16_t value = 0;
    bool defined = false;
    std::string_view Name() const { return {text, length}; }
  };
  // Names are short: most are told apart by the key, the rest by the
  // characters beyond the head, in a loop of their own (less than a call).
  static bool SameName(const Entry& entry, std::string_view name, NameKey key) {
    if (entry.hash != key.hash || entry.head != key.head || entry.length != name.size()) return false;
    for (std::size_t i = name_key::kHeadLength; i < name.size(); ++i) {
      if (entry.text[i] != name[i]) return false;
    }
    return true;
  }
  // The top bits of the hash: they depend on every character of the name
  // (the low ones miss the last characters of a name of eight).
  std::size_t SlotOf(NameKey key) const { return key.hash >> slotShift_; }
  // A new entry for the name, in the free slot where the search ended.
  std::uint32_t Add(std::string_view name, NameKey key, std::size_t slot);
  void Grow();
  [[noreturn]] static void FailRedefined(const Entry& entry, std::uint16_t value);
  [[noreturn]] void FailUndefined(const Term& term) const;

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // 1 + the entry's number; 0 for a free slot
  std::size_t mask_;                  // slots_.size() - 1
  int slotShift_;                     // 32 - log2(slots_.size())
};

}  // namespace vorndis::assembler
