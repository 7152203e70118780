// Symbol names: a kind prefix and the value in hexadecimal, or in one-pass
// mode the plain number.
#include <algorithm>

#include "control/fatal.h"
#include "control/hex_text.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

struct NamePrefix {
  char text[4];
  std::size_t size;
};
constexpr NamePrefix kJumpPrefix{"A_", 2};
constexpr NamePrefix kDataPrefix{"V_", 2};
constexpr NamePrefix kOffsetPrefix{"O_", 2};
constexpr NamePrefix kImmediatePrefix{"I_", 2};
constexpr NamePrefix kNumberPrefix{"16'", 3};

const UserName* FindUserName(const RunState& state, std::uint16_t address) {
  const auto& names = state.vorn.userNames;
  const auto found = std::lower_bound(names.begin(), names.end(), address,
                                      [](const UserName& name, std::uint16_t value) { return name.address < value; });
  return found != names.end() && found->address == address ? &*found : nullptr;
}

// The user's name for the address, where there is one, in place of the
// generated name; the digits in hexText stay, for the definitions.
void ApplyUserName(RunState& state, std::uint16_t address) {
  if (const UserName* name = FindUserName(state, address)) state.symbolName = name->name;
}

}  // namespace

const NameText& NumberName(RunState& state, std::uint16_t value, std::uint8_t size) {
  char digits[4];
  const std::size_t count = HexDigits(digits, value, size >= 16 ? -2 : -1).size();
  state.symbolName.assign_joined(kNumberPrefix.text, kNumberPrefix.size, digits, count);
  return state.symbolName;
}

bool HasUserName(const RunState& state, std::uint16_t address) { return FindUserName(state, address) != nullptr; }

void MakeSymbolName(RunState& state, SymbolKind kind) {
  const SymbolEntry& entry = *state.symbols.currentSymbol;
  bool word = entry.size >= 16;
  const NamePrefix* prefix = nullptr;
  switch (kind) {
    case SymbolKind::addressKind:
      if ((entry.refFlags & dataAccess) != 0) {
        // A data location is named by its full address, whatever the access width.
        prefix = &kDataPrefix;
        word = true;
      } else {
        prefix = &kJumpPrefix;
      }
      break;
    case SymbolKind::offsetKind: prefix = &kOffsetPrefix; break;
    case SymbolKind::immediateKind: prefix = &kImmediatePrefix; break;
    default: Fatal(state, FatalCode::unknownSymbolTable);
  }
  if (state.onePass) prefix = &kNumberPrefix;
  char digits[4];
  const std::size_t count = HexDigits(digits, entry.value, word ? -2 : -1).size();
  state.hexText.assign_block(digits, count);
  state.symbolName.assign_joined(prefix->text, prefix->size, digits, count);
  if (state.vorn.userAnnotations && kind == SymbolKind::addressKind && !state.onePass) {
    ApplyUserName(state, entry.value);
  }
}

}  // namespace vorndis
