/*
 * Turns directive words into Directive values and the operands of data lines into the bytes they
 * place. DataBytes picks the reading by directive and gets the value of each scanned term through
 * the caller's TermValues, so a name still unknown in pass 1 counts as 0 and the line keeps its
 * size. KnownTermValue serves numbers that cannot wait for a later definition. Errors leave
 * through Fail, possibly with the output partly filled.
 */
#include "assembler/directives.h"

#include <array>

namespace vorndis::assembler {
namespace {

struct DirectiveName {
  std::string_view word;
  Directive directive;
};
constexpr std::array<DirectiveName, 11> kDirectives{{
    {".TITLE", Directive::title},
    {".PROC", Directive::processor},
    {".BASE", Directive::base},
    {".LOC", Directive::location},
    {".8", Directive::bytes},
    {".16", Directive::words},
    {".FILL.8", Directive::fill},
    {".ASCII", Directive::text},
    {".BLK.8", Directive::reserve8},
    {".BLK.16", Directive::reserve16},
    {".END", Directive::end},
}};

// The largest count of a .FILL.8 line: a whole 64 KB.
constexpr std::int32_t kMaxFill = 0x10000;

std::uint8_t DataByte(std::int32_t value) { return FittingByte(value); }
std::uint16_t DataWord(std::int32_t value) { return FittingWord(value); }

void SkipBlanks(Scanner& in) {
  while (IsBlank(in.Peek())) in.Skip(1);
}

// Items separated by commas, each handed to `item`.
template <typename Item>
void ReadItems(std::string_view operands, SymbolValues& symbols, Item item) {
  Scanner in(operands, &symbols);
  if (in.AtEnd()) Fail("a data line needs at least one item");
  for (;;) {
    SkipBlanks(in);
    // Runs after every comma without testing for the end, so a trailing comma still asks for an
    // item.
    item(in);
    SkipBlanks(in);
    if (in.AtEnd()) return;
    in.Expect(',', "between the items");
  }
}

// Copies characters as they stand, except that < opens a numeric escape: "AB<16'D>" gives 41 42
// 0D. A quote or < within the text has to be such an escape, 16'22 or 16'3C.
void ReadText(std::string_view operands, int defaultBase, TermValues& values, std::vector<std::uint8_t>& out) {
  Scanner in(operands, &values.symbols());
  in.Expect('"', "to open the text");
  while (!in.Take('"')) {
    if (in.AtEnd()) Fail("the text has no closing '\"'");
    if (in.Take('<')) {
      out.push_back(DataByte(values(in.ReadTerm(defaultBase))));
      in.Expect('>', "to close the escape");
    } else {
      out.push_back(static_cast<std::uint8_t>(in.Peek()));
      in.Skip(1);
    }
  }
  if (!in.AtEnd()) Fail("unexpected " + Shown(in.Rest()) + " after the text");
}

}  // namespace

// The match is exact, so a word in lower case gives unknown.
Directive FindDirective(std::string_view word) {
  for (const DirectiveName& entry : kDirectives) {
    if (entry.word == word) return entry.directive;
  }
  return Directive::unknown;
}

// Must agree with the cases of DataBytes, which leaves the output empty for any other directive.
bool PlacesBytes(Directive directive) {
  return directive == Directive::bytes || directive == Directive::words || directive == Directive::fill ||
         directive == Directive::text;
}

void DataBytes(Directive directive, std::string_view operands, int defaultBase, TermValues& values,
               std::vector<std::uint8_t>& out) {
  out.clear();
  switch (directive) {
    case Directive::bytes: {
      // Most data lines hold one byte in 16' digits.
      std::int32_t value = 0;
      // Anything but a lone 16' number, such as a list, goes on to ReadItems; DataByte checks the
      // range on both ways.
      if (ReadHexNumber(operands, value)) {
        out.push_back(DataByte(value));
        break;
      }
      ReadItems(operands, values.symbols(),
                [&](Scanner& in) { out.push_back(DataByte(values(in.ReadTerm(defaultBase, true)))); });
      break;
    }
    case Directive::words:
      ReadItems(operands, values.symbols(), [&](Scanner& in) {
        const std::uint16_t word = DataWord(values(in.ReadTerm(defaultBase, true)));
        out.push_back(static_cast<std::uint8_t>(word >> 8));
        out.push_back(static_cast<std::uint8_t>(word));
      });
      break;
    case Directive::fill: {
      Scanner in(operands, &values.symbols());
      const std::int32_t count = values(in.ReadTerm(defaultBase));
      // Tested before the byte is read, since an unknown byte sets missing() too but may stay 0 in
      // pass 1. The flag is never reset, so an unknown name met earlier with the same TermValues
      // also fails here.
      if (values.missing()) Fail("the count of .FILL.8 must be known where it stands");
      in.Expect(',', "after the count");
      const std::uint8_t value = DataByte(values(in.ReadTerm(defaultBase, true)));
      if (!in.AtEnd()) Fail(".FILL.8 takes a count and a byte");
      // Must precede the cast below, which would turn -1 into a huge size; a count of 0 places
      // nothing.
      if (count < 0 || count > kMaxFill) Fail("the count of .FILL.8 is not 0 to " + NumberText(kMaxFill));
      out.assign(static_cast<std::size_t>(count), value);
      break;
    }
    case Directive::text: ReadText(operands, defaultBase, values, out); break;
    default: break;
  }
}

// Reached from KnownValue when both quick readers refuse, as for a name or for 1A in base 16.
std::int32_t KnownTermValue(std::string_view operands, int defaultBase, SymbolValues& values) {
  Scanner in(operands, &values);
  const Term term = in.ReadTerm(defaultBase);
  if (!in.AtEnd()) Fail("unexpected " + Shown(in.Rest()) + " after the value");
  if (!values.IsKnown(term)) {
    Fail("the value of " + std::string(values.Name(term.symbol)) + " must be known where it stands");
  }
  return values.Value(term);
}

}  // namespace vorndis::assembler
