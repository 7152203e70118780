// Reading the pieces of a VORN line: names, numbers with their base, and
// the faults of a line, which the passes turn into FILE:LINE messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorndis::assembler {

// A fault of the line being read; the passes add the file and line.
struct LineFault {
  std::string message;
};
[[noreturn]] void Fail(std::string message);

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }
constexpr bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
constexpr bool IsNameCharacter(char c) { return IsNameStart(c) || IsDecimalDigit(c); }

// The value of a digit in bases up to 16, or 16 for any other character.
constexpr int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 16;
}

// A value as the text gives it: a name or a number.
struct Term {
  std::string_view name;  // empty for a number
  std::int32_t number = 0;
  bool IsName() const { return !name.empty(); }
};

// A read position in one piece of text.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool AtEnd() const { return position_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[position_]; }
  std::string_view Rest() const { return text_.substr(position_); }
  void Skip(std::size_t count) { position_ += count; }

  // Takes `literal` when the text goes on with it.
  bool Take(std::string_view literal) {
    if (text_.compare(position_, literal.size(), literal) != 0) return false;
    position_ += literal.size();
    return true;
  }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++position_;
    return true;
  }
  void Expect(char c, std::string_view what);

  // A name, a number ("16'FF", "10'255", or digits in the default base) or
  // a quoted character ("A") when `characters` allows one.
  Term ReadTerm(int defaultBase, bool characters = false);
  std::int32_t ReadNumber(int defaultBase);
  std::string_view ReadName();

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

// A value as the notation writes it: 16' and hexadecimal digits.
std::string NumberText(std::uint32_t value);

// The text of a line shown in a message, cut to a readable length.
std::string Shown(std::string_view text);

}  // namespace vorndis::assembler
