// Expressions of the Motorola notation: numbers ($hex, 0xhex, %binary,
// @octal, decimal, 'c), names, the location counter *, + - * / and
// parentheses, unary - and +.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vorndis::motorola {

// A fault of one line; its message goes out with the file and line.
struct LineError {
  std::string message;
};

[[noreturn]] void Fail(std::string message);

// Names are found without regard to case, as the common assemblers do.
std::string NameKey(std::string_view name);

// Hash and equality of names without regard to case, found by a view
// without making a string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c & ~0x20)) * 0x100000001B3ULL;
    return static_cast<std::size_t>(hash);
  }
};
struct NameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

// A name's value, and the pass of the reader that last defined it (to tell a
// second definition from the same one read again).
struct NameValue {
  std::int32_t value = 0;
  int pass = 0;
};

struct NameTable {
  std::unordered_map<std::string, NameValue, NameHash, NameEqual> values;
};

struct ExpressionValue {
  std::int32_t value = 0;
  bool known = true;         // false when a name is not (yet) defined
  std::string_view missing;  // the first such name
};

class ExpressionReader {
 public:
  ExpressionReader(std::string_view text, const NameTable& names, std::uint32_t counter)
      : text_(text), names_(names), counter_(counter) {}
  ExpressionValue Read();
  bool AtEnd() const { return pos_ >= text_.size(); }
  std::string_view Rest() const { return text_.substr(pos_); }

 private:
  ExpressionValue Sum();
  ExpressionValue Product();
  ExpressionValue Unary();
  ExpressionValue Primary();
  std::int32_t Number(int base);
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  std::string_view text_;
  std::size_t pos_ = 0;
  const NameTable& names_;
  std::uint32_t counter_;
};

// The whole text as one expression; fails on anything left over.
ExpressionValue Evaluate(std::string_view text, const NameTable& names, std::uint32_t counter);

bool IsNameStart(char c);
bool IsNameCharacter(char c);

}  // namespace vorndis::motorola
