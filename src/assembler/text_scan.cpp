/*
 * Reads names, numbers and terms from one text by moving a read position forward, and words the
 * faults it meets. ReadTerm picks the kind from the next characters and hands over to ReadName or
 * ReadNumber. Text that a number or term cannot accept ends in Fail, which throws, so the code
 * after such a call relies on the check having held.
 */
#include "assembler/text_scan.h"

#include "assembler/symbol_values.h"

namespace vorndis::assembler {

void Fail(std::string message) { throw LineFault{std::move(message)}; }

// The value is shown as its 32-bit pattern: -129 reads 16'FFFFFF7F.
void FailNotFitting(std::int32_t value, std::string_view size) {
  Fail("value " + NumberText(static_cast<std::uint32_t>(value)) + " does not fit in " + std::string(size));
}

std::string NumberText(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  // The body runs once even for 0, which gives 16'0.
  do {
    digits.insert(digits.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return "16'" + digits;
}

std::string Shown(std::string_view text) {
  constexpr std::size_t kShownLength = 40;
  std::string shown(1, '"');
  shown.append(text.substr(0, kShownLength));
  if (text.size() > kShownLength) shown.append("...");
  shown.push_back('"');
  return shown;
}

void Scanner::FailExpected(char c, std::string_view what) const {
  Fail("expected '" + std::string(1, c) + "' " + std::string(what) + " in " + Shown(text_));
}

std::string_view Scanner::ReadName() {
  const std::size_t start = position_;
  while (!AtEnd() && IsNameCharacter(text_[position_])) ++position_;
  return text_.substr(start, position_ - start);
}

std::int32_t Scanner::ReadNumber(int defaultBase) {
  // The common case first: 16' and up to four digits.
  if (Take("16'")) {
    const std::size_t start = position_;
    std::uint32_t value = 0;
    // Eight digits fill 32 bits, so value cannot overflow here.
    while (!AtEnd() && IsHexDigit(text_[position_]) && position_ - start < 8) {
      value = value * 16 + static_cast<std::uint32_t>(DigitValue(text_[position_]));
      ++position_;
    }
    if (position_ == start) Fail("number without digits in " + Shown(text_));
    if (AtEnd() || !IsHexDigit(text_[position_])) return static_cast<std::int32_t>(value);
    // A ninth digit may still be right: 16'000000001 is read again from its first 1 and gives 1.
    position_ = start - 3;  // longer: the general way tells what is wrong
  }
  // Digits first: they are the base when a "'" follows them.
  const std::size_t start = position_;
  while (!AtEnd() && DigitValue(text_[position_]) < 16) ++position_;
  std::string_view digits = text_.substr(start, position_ - start);
  int base = defaultBase;
  if (Take('\'')) {
    base = 0;
    for (const char c : digits) {
      // Tested before each multiplication, so a long run of digits cannot overflow base.
      if (!IsDecimalDigit(c) || base > 16) Fail("bad number base in " + Shown(Rest()));
      base = base * 10 + (c - '0');
    }
    if (base < 2 || base > 16) Fail("number base " + std::string(digits) + " is not 2 to 16");
    const std::size_t digitsStart = position_;
    while (!AtEnd() && DigitValue(text_[position_]) < base) ++position_;
    digits = text_.substr(digitsStart, position_ - digitsStart);
  }
  if (digits.empty()) Fail("number without digits in " + Shown(text_));
  std::int64_t value = 0;
  for (const char c : digits) {
    const int digit = DigitValue(c);
    // Without a written base, digits up to F were collected, so 1F in base 10 faults at F instead
    // of stopping after 1.
    if (digit >= base) Fail("digit '" + std::string(1, c) + "' is not of base " + std::to_string(base));
    value = value * base + digit;
    if (value > 0xFFFFFFFFLL) Fail("number too large: " + Shown(digits));
  }
  // 16'FFFFFFFF comes back as -1, with the same bits.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

Term Scanner::ReadTerm(int defaultBase, bool characters) {
  Term term;
  const char c = Peek();
  // Names are tried first, so FF is a name even in base 16; 0FF is the number.
  if (IsNameStart(c)) {
    term.isName = true;
    term.symbol = symbols_->Enter(ReadName());
  } else if (DigitValue(c) < 10) {
    term.number = ReadNumber(defaultBase);
  } else if (c == '-' && DigitValue(Rest().size() > 1 ? Rest()[1] : '\0') < 10) {
    Skip(1);
    term.number = -ReadNumber(defaultBase);
  } else if (characters && c == '"' && Rest().size() >= 3 && Rest()[2] == '"') {
    term.number = static_cast<unsigned char>(Rest()[1]);
    Skip(3);
  } else {
    Fail("expected a name or a number at " + Shown(Rest()));
  }
  return term;
}

}  // namespace vorndis::assembler
