#include "hints/hint_names.h"

#include <algorithm>

#include "decoder/names.h"
#include "hints/hint_fields.h"

namespace vorndis::hints {

namespace {

// registerNames holds the registers below this index and the branch
// conditions from it on.
constexpr std::size_t kFirstCondition = 32;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The longest register or condition name: a longer text is none.
constexpr std::size_t kLongestReserved = [] {
  std::size_t longest = 0;
  for (const ShortText& name : registerNames) longest = std::max<std::size_t>(longest, name.view().size());
  for (const ShortText& name : transferRegisters) longest = std::max<std::size_t>(longest, name.view().size());
  for (const StackRegisterBit& bit : stackRegisterBits) longest = std::max<std::size_t>(longest, bit.name.size());
  return longest;
}();

// Empty when the text is no register or condition name, else which it is.
std::string_view ReservedKind(std::string_view text) {
  if (text.size() > kLongestReserved) return {};
  for (std::size_t k = 0; k < registerNames.size(); ++k) {
    if (SameWordIgnoringCase(registerNames[k], text)) return k < kFirstCondition ? "register" : "condition";
  }
  for (const ShortText& name : transferRegisters) {
    if (SameWordIgnoringCase(name, text)) return "register";
  }
  for (const StackRegisterBit& bit : stackRegisterBits) {
    if (SameWordIgnoringCase(bit.name, text)) return "register";
  }
  return {};
}

// A letter, "_" and one or more hexadecimal digits: the names the program
// makes up for addresses and values (A_1000, V_40, I_8, O_1F).
bool HasGeneratedForm(std::string_view text) {
  return text.size() >= 3 && IsLetter(text[0]) && text[1] == '_' &&
         std::all_of(text.begin() + 2, text.end(), IsHexDigit);
}

// Hexadecimal digits with the mark "h" behind them (E000h): an address
// wherever one may stand, as in `args ROUTINE`.
bool HasAddressForm(std::string_view text) {
  return text.size() >= 2 && (text.back() == 'h' || text.back() == 'H') &&
         std::all_of(text.begin(), text.end() - 1, IsHexDigit);
}

}  // namespace

// The text of the problem is made only for a name that has one.
std::string NameProblem(std::string_view text) {
  const auto named = [text](std::string_view problem) { return "the name " + Shown(text) + std::string(problem); };
  if (text.empty()) return "an empty name";
  if (!IsLetter(text.front())) return named(" does not begin with a letter");
  const auto bad =
      std::find_if(text.begin(), text.end(), [](char c) { return !IsLetter(c) && !IsDigit(c) && c != '_'; });
  if (bad != text.end()) return named(" holds " + Shown(std::string_view(&*bad, 1)) + ": only letters, digits and _");
  if (text.size() > kLongestName) return named(" is longer than " + std::to_string(kLongestName) + " characters");
  const std::string_view reserved = ReservedKind(text);
  if (!reserved.empty()) return named(" is a " + std::string(reserved) + " name");
  if (HasGeneratedForm(text)) return named(" has the form of a generated name");
  if (HasAddressForm(text)) return named(" reads as an address");
  return {};
}

void NameBook::Add(std::uint16_t address, std::string_view name, std::size_t line) {
  const std::string problem = NameProblem(name);
  if (!problem.empty()) throw LineFault{problem};
  const Key key = *KeyOf(name);
  if (const auto given = byName_.find(key); given != byName_.end()) {
    throw LineFault{"the name " + std::string(name) + " is given already at line " +
                    std::to_string(given->second.line)};
  }
  if (const auto given = byAddress_.find(address); given != byAddress_.end()) {
    throw LineFault{Hex(address) + " is named " + given->second.name + " already at line " +
                    std::to_string(given->second.line)};
  }
  byName_.emplace(key, Named{address, line});
  byAddress_.emplace(address, Given{std::string(name), line});
}

std::optional<NameBook::Key> NameBook::KeyOf(std::string_view name) {
  // The key's unused places are zeros, which no name holds.
  if (name.size() > kLongestName || name.find('\0') != std::string_view::npos) return std::nullopt;
  Key key;
  for (std::size_t i = 0; i < name.size(); ++i) {
    key.words[i / 8] |= std::uint64_t{static_cast<unsigned char>(UpperCase(name[i]))} << (8 * (i % 8));
  }
  return key;
}

std::optional<std::uint16_t> NameBook::AddressOf(std::string_view name) const {
  const std::optional<Key> key = KeyOf(name);
  if (!key) return std::nullopt;
  const auto given = byName_.find(*key);
  if (given == byName_.end()) return std::nullopt;
  return given->second.address;
}

}  // namespace vorndis::hints
