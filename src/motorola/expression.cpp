/*
 * Evaluates an expression by recursive descent: Evaluate makes a reader, whose Sum calls Product,
 * Product calls Unary and Unary calls Primary, which returns to Sum for parentheses. They share
 * pos_, and each leaves it just behind the text it has used. An undefined name is no error: it
 * counts as 0, and the result carries known = false and the name up to the caller. Malformed text
 * leaves through Fail as a LineError. Blanks are not skipped, so "1 + 2" stops after the 1 and
 * Evaluate rejects the rest.
 */
#include "motorola/expression.h"

namespace vorndis::motorola {

void Fail(std::string message) { throw LineError{std::move(message)}; }

namespace {
constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string NameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = Upper(c);
  return key;
}

// Must agree with NameHash: that clears bit 0x20 of each character, so names equal here also hash
// alike. Other characters may collide there, and this comparison tells them apart.
bool NameEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.'; }
// '$' and '@' may continue a name but not start one, because Primary takes them there as the hex
// and octal prefixes.
bool IsNameCharacter(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '@'; }

namespace {

// 99 lies above every base in use, so a character that is no digit ends the loop in Number.
int DigitOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int upper = static_cast<unsigned char>(Upper(c));
  if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
  return 99;
}

ExpressionValue Known(std::int32_t value) { return {value, true, {}}; }

// Keeps the leftmost missing name, and is known only when both sides are.
ExpressionValue Combine(ExpressionValue a, ExpressionValue b, std::int32_t value) {
  return {value, a.known && b.known, a.missing.empty() ? b.missing : a.missing};
}

}  // namespace

ExpressionValue ExpressionReader::Read() { return Sum(); }

// Looping rather than recursing on the right makes equal operators group from the left: 10-4-3 is
// 6-3 = 3.
ExpressionValue ExpressionReader::Sum() {
  ExpressionValue left = Product();
  while (Peek() == '+' || Peek() == '-') {
    const char op = text_[pos_++];
    const ExpressionValue right = Product();
    left = Combine(left, right, op == '+' ? left.value + right.value : left.value - right.value);
  }
  return left;
}

ExpressionValue ExpressionReader::Product() {
  ExpressionValue left = Unary();
  while (Peek() == '*' || Peek() == '/') {
    const char op = text_[pos_++];
    const ExpressionValue right = Unary();
    // An undefined name has the value 0, so a zero divisor is an error only when it is known.
    // Otherwise the quotient is a placeholder 0 that stays marked unknown.
    if (op == '/' && right.value == 0) {
      if (right.known) Fail("division by zero");
      left = Combine(left, right, 0);
      continue;
    }
    left = Combine(left, right, op == '*' ? left.value * right.value : left.value / right.value);
  }
  return left;
}

ExpressionValue ExpressionReader::Unary() {
  if (Peek() == '-') {
    ++pos_;
    ExpressionValue value = Unary();
    value.value = -value.value;
    return value;
  }
  if (Peek() == '+') {
    ++pos_;
    return Unary();
  }
  return Primary();
}

std::int32_t ExpressionReader::Number(int base) {
  const std::size_t start = pos_;
  std::int64_t value = 0;
  while (pos_ < text_.size() && DigitOf(text_[pos_]) < base) {
    value = value * base + DigitOf(text_[pos_]);
    // Checked at each digit, so the 64-bit value cannot overflow. Numbers up to 32 bits pass, and
    // the cast below turns $FFFFFFFF into -1.
    if (value > 0xFFFFFFFF) Fail("number too large: " + std::string(text_.substr(start)));
    ++pos_;
  }
  if (pos_ == start) Fail("a number expected at \"" + std::string(Rest()) + "\"");
  // Catches digits outside the base: %102 stops after "10" and is reported as "102" instead of
  // being read as 2.
  if (pos_ < text_.size() && IsNameCharacter(text_[pos_])) {
    Fail("bad digit in number \"" + std::string(text_.substr(start, pos_ - start + 1)) + "\"");
  }
  return static_cast<std::int32_t>(value);
}

ExpressionValue ExpressionReader::Primary() {
  const char c = Peek();
  if (c == '(') {
    ++pos_;
    const ExpressionValue value = Sum();
    if (Peek() != ')') Fail("\")\" expected at \"" + std::string(Rest()) + "\"");
    ++pos_;
    return value;
  }
  // A '*' where a value is due is the location counter; after a value, Product takes it as
  // multiplication. "**2" is thus the counter times 2.
  if (c == '*') {
    ++pos_;
    return Known(static_cast<std::int32_t>(counter_));
  }
  if (c == '\'') {
    if (pos_ + 1 >= text_.size()) Fail("a character expected after \"'\"");
    const auto value = static_cast<unsigned char>(text_[pos_ + 1]);
    pos_ += 2;
    // The closing quote is optional: 'A and 'A' both give 65.
    if (Peek() == '\'') ++pos_;
    return Known(value);
  }
  if (c == '$') {
    ++pos_;
    return Known(Number(16));
  }
  if (c == '%') {
    ++pos_;
    return Known(Number(2));
  }
  if (c == '@') {
    ++pos_;
    return Known(Number(8));
  }
  // Must come before the decimal case, which would read the 0 and then reject the x as a bad
  // digit.
  if (c == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
    pos_ += 2;
    return Known(Number(16));
  }
  if (c >= '0' && c <= '9') return Known(Number(10));
  if (IsNameStart(c)) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsNameCharacter(text_[pos_])) ++pos_;
    const std::string_view name = text_.substr(start, pos_ - start);
    const auto found = names_.values.find(name);
    // The missing name is a view into the expression text, so it is valid only as long as that
    // text.
    if (found == names_.values.end()) return {0, false, name};
    return Known(found->second.value);
  }
  if (c == '\0') Fail("a value expected");
  Fail("unexpected \"" + std::string(Rest()) + "\" in an expression");
}

ExpressionValue Evaluate(std::string_view text, const NameTable& names, std::uint32_t counter) {
  ExpressionReader reader(text, names, counter);
  const ExpressionValue value = reader.Read();
  if (!reader.AtEnd()) Fail("unexpected \"" + std::string(reader.Rest()) + "\" after the value");
  return value;
}

}  // namespace vorndis::motorola
