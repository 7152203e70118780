// The names a hints file gives: which texts may be names, and the book that
// keeps every name to one address and every address to one name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vorndis::hints {

// A name is written as a label in the output, so it must read as nothing
// else there.
inline constexpr std::size_t kLongestName = 20;

// Why the text cannot be a name ("the name IX is a register name"), or ""
// when it can: a letter, then letters, digits or "_", at most kLongestName
// characters; not a register or condition name of the notation (in any
// case); not of the form of a generated name (a letter, "_" and hexadecimal
// digits, as A_1000 or V_40); not a text that reads as an address (E000h).
std::string NameProblem(std::string_view text);

class NameBook {
 public:
  // Throws LineFault for a bad name, a name given before (the same name is
  // the same in any case) and an address named before.
  void Add(std::uint16_t address, std::string_view name, std::size_t line);
  std::optional<std::uint16_t> AddressOf(std::string_view name) const;

 private:
  // A name in upper case, in place: a name is at most kLongestName
  // characters, packed eight to a word, so that no name needs a copy of
  // its own to be looked up and keys compare a word at a time.
  struct Key {
    std::array<std::uint64_t, (kLongestName + 7) / 8> words{};
    bool operator<(const Key& other) const { return words < other.words; }
  };
  static std::optional<Key> KeyOf(std::string_view name);
  struct Named {
    std::uint16_t address;
    std::size_t line;
  };
  struct Given {
    std::string name;
    std::size_t line;
  };
  std::map<Key, Named> byName_;
  std::map<std::uint16_t, Given> byAddress_;
};

}  // namespace vorndis::hints
