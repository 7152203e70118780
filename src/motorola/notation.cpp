/*
 * Decides which notation a source is in by reading operation words from the top. OperationWord
 * cuts that word out of one line, and NotationOf tests it. A leading "." or a lone "=" settles on
 * VORN at once; otherwise the first word that only one of the two notations knows decides. A word
 * known to both or to neither leaves the question to the next line.
 */
#include "motorola/notation.h"

#include "assembler/instruction_forms.h"
#include "assembler/source_line.h"
#include "motorola/expression.h"
#include "motorola/motorola_assembler.h"

namespace vorndis::motorola {
namespace {

// Empty and comment lines count towards this limit too, so a source with a longer header gets the
// VORN default.
constexpr int kLinesLooked = 200;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The operation word of a line (its label passed over), and whether the
// label ends in ":"; empty for a comment or an empty line.
std::string_view OperationWord(std::string_view line, bool& definition) {
  line = assembler::ListingSourcePart(line);
  if (line.empty() || line.front() == ';' || line.front() == '*') return {};
  std::size_t i = 0;
  while (i < line.size() && !IsBlank(line[i])) ++i;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (!line.empty() && IsBlank(line.front())) {
    i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
  }
  std::size_t end = i;
  while (end < line.size() && !IsBlank(line[end]) && line[end] != ';') ++end;
  const std::string_view word = line.substr(i, end - i);
  definition = word == "=";
  return word;
}

}  // namespace

Notation NotationOf(std::string_view text) {
  for (int n = 0; n < kLinesLooked && !text.empty(); ++n) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    bool definition = false;
    const std::string_view word = OperationWord(line, definition);
    if (definition || (!word.empty() && word.front() == '.')) return Notation::vorn;
    if (word.empty()) continue;
    const std::string upper = NameKey(word);
    // A VORN mnemonic may carry a condition after a comma; the form lookup wants it without.
    const std::string_view mnemonic = std::string_view(upper).substr(0, upper.find(','));
    const bool vorn = assembler::FindForms(mnemonic).count != 0;
    const bool motorola = IsMotorolaOperation(upper);
    if (vorn != motorola) return vorn ? Notation::vorn : Notation::motorola;
  }
  return Notation::vorn;
}

}  // namespace vorndis::motorola
