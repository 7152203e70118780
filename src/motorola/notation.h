// Which notation a source is written in, told from its first lines that
// decide it: a VORN directive or definition, or a mnemonic or directive
// that only one of the two notations has.
#pragma once

#include <string_view>

namespace vorndis::motorola {

enum class Notation { vorn, motorola };

// VORN when nothing decides.
Notation NotationOf(std::string_view text);

}  // namespace vorndis::motorola
