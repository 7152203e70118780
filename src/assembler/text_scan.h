// Reading the pieces of a VORN line: names, numbers with their base, and
// the faults of a line, which the passes turn into FILE:LINE messages.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vorndis::assembler {

// The readers of a line may read this many bytes past any of its
// characters at once (a name's or a mnemonic's first eight): the assembler
// keeps its text so that they are there.
inline constexpr std::size_t kReadAhead = 16;

// The eight bytes at `at` as one number, the first lowest.
inline std::uint64_t LoadWord(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The first `length` (at most eight) of those bytes.
inline std::uint64_t LoadWord(const char* at, std::size_t length) {
  const std::uint64_t word = LoadWord(at);
  return length >= 8 ? word : word & ((std::uint64_t{1} << (8 * length)) - 1);
}

// A fault of the line being read; the passes add the file and line.
struct LineFault {
  std::string message;
};
[[noreturn]] void Fail(std::string message);

// Character classes, one table lookup each, for every reader of a line.
// A CR counts as a blank: it ends a line only before its LF.
enum CharacterClass : std::uint16_t {
  kBlank = 1,
  kDecimal = 2,
  kNameStart = 4,
  kHex = 8,
  kLineEnd = 16,
  kComment = 32,
  kQuote = 64,
  kSeparator = 128,
  kDot = 256,
  kOperandCharacter = 512,  // of an operand field: no blank, no line end, no ";" or '"'
};
// Of a label or a defined name; of a mnemonic, a directive or a condition.
inline constexpr std::uint16_t kNameCharacter = kNameStart | kDecimal;
inline constexpr std::uint16_t kWordCharacter = kNameCharacter | kDot;
inline constexpr std::array<std::uint16_t, 256> kCharacterClasses = [] {
  std::array<std::uint16_t, 256> classes{};
  for (int c = 0x21; c < 0x7F; ++c) classes[static_cast<std::size_t>(c)] = kOperandCharacter;
  classes[' '] = classes['\t'] = classes['\r'] = kBlank;
  classes['\n'] = kLineEnd;
  classes[';'] = kComment;
  classes['"'] = kQuote;
  classes[','] |= kSeparator;
  classes['='] |= kSeparator;
  classes['.'] |= kDot;
  for (int c = '0'; c <= '9'; ++c) classes[static_cast<std::size_t>(c)] |= kDecimal | kHex;
  for (int c = 'A'; c <= 'Z'; ++c) classes[static_cast<std::size_t>(c)] |= kNameStart | (c <= 'F' ? kHex : 0);
  for (int c = 'a'; c <= 'z'; ++c) classes[static_cast<std::size_t>(c)] |= kNameStart | (c <= 'f' ? kHex : 0);
  classes['_'] |= kNameStart;
  return classes;
}();
constexpr bool HasClass(char c, std::uint16_t classes) {
  return (kCharacterClasses[static_cast<unsigned char>(c)] & classes) != 0;
}
constexpr bool IsBlank(char c) { return HasClass(c, kBlank); }
constexpr bool IsDecimalDigit(char c) { return HasClass(c, kDecimal); }
constexpr bool IsNameStart(char c) { return HasClass(c, kNameStart); }
constexpr bool IsNameCharacter(char c) { return HasClass(c, kNameCharacter); }
constexpr bool IsHexDigit(char c) { return HasClass(c, kHex); }

// The value of a digit in bases up to 16, or 16 for any other character;
// one table lookup.
inline constexpr std::array<std::uint8_t, 256> kDigitValues = [] {
  std::array<std::uint8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c >= '0' && c <= '9'   ? c - '0'
                                                                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                                           : 16);
  }
  return values;
}();
constexpr int DigitValue(char c) { return kDigitValues[static_cast<unsigned char>(c)]; }

// A value as the text gives it: a name or a number. A name is known by its
// entry in the SymbolValues, which also has its text: the records of the
// operands stay small.
struct Term {
  std::int32_t number = 0;   // of a number
  std::uint32_t symbol = 0;  // of a name
  bool isName = false;
  bool IsName() const { return isName; }
};

class SymbolValues;

// A read position in one piece of text.
class Scanner {
 public:
  // Names read are entered in `symbols`: ReadTerm needs them.
  explicit Scanner(std::string_view text, SymbolValues* symbols = nullptr) : text_(text), symbols_(symbols) {}

  bool AtEnd() const { return position_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[position_]; }
  std::string_view Rest() const { return text_.substr(position_); }
  std::size_t Position() const { return position_; }
  void Skip(std::size_t count) { position_ += count; }

  // Takes `literal` when the text goes on with it.
  bool Take(std::string_view literal) {
    if (text_.size() - position_ < literal.size()) return false;
    for (std::size_t i = 0; i < literal.size(); ++i) {
      if (text_[position_ + i] != literal[i]) return false;
    }
    position_ += literal.size();
    return true;
  }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++position_;
    return true;
  }
  void Expect(char c, std::string_view what) {
    if (!Take(c)) FailExpected(c, what);
  }

  // A name, a number ("16'FF", "10'255", or digits in the default base) or
  // a quoted character ("A") when `characters` allows one.
  Term ReadTerm(int defaultBase, bool characters = false);
  std::int32_t ReadNumber(int defaultBase);
  std::string_view ReadName();

 private:
  [[noreturn]] void FailExpected(char c, std::string_view what) const;

  std::string_view text_;
  std::size_t position_ = 0;
  SymbolValues* symbols_;
};

// The first `c` in a short text, or npos: no call for a few characters.
constexpr std::size_t FindShort(std::string_view text, char c) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == c) return i;
  }
  return std::string_view::npos;
}

// A value as the notation writes it: 16' and hexadecimal digits.
std::string NumberText(std::uint32_t value);

// A value that must fit in a byte (-128 to 16'FF) or in 16 bits (-16'8000
// to 16'FFFF): its bits, or a fault naming the value. Inline: the encoder
// checks every operand so; the fault out of line.
[[noreturn]] void FailNotFitting(std::int32_t value, std::string_view size);
inline std::uint8_t FittingByte(std::int32_t value) {
  if (value < -128 || value > 0xFF) FailNotFitting(value, "a byte");
  return static_cast<std::uint8_t>(value);
}
inline std::uint16_t FittingWord(std::int32_t value) {
  if (value < -0x8000 || value > 0xFFFF) FailNotFitting(value, "16 bits");
  return static_cast<std::uint16_t>(value);
}

// The text of a line shown in a message, cut to a readable length.
std::string Shown(std::string_view text);

}  // namespace vorndis::assembler
