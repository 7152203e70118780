// Which of the jumps and calls of unsure length before a label take their
// longer form. A plain text writes a BRA and a JMP through the program
// counter alike (and an LBSR and a JSR so); the label after them names its
// address, so the count of longer forms is known, not which ones. Every
// line between must still stand where the text allows it: no line on
// another label's address (that would have had its label line), and every
// 8-bit relative target within reach.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace vorndis::assembler {

// Whether line `line` of the stretch, moved by `shift` bytes from where
// the short forms put it (and, for an unsure line, in its longer form when
// `longer`), stands where the text allows.
using LineFits = std::function<bool(std::size_t line, std::uint32_t shift, bool longer)>;

// The stretch is lines 0 to unsure.size() - 1; `unsure[i]` tells the lines
// of unsure length. The flags of the `count` lines that take the longer
// form, so that every line fits; of the choices that do, the one with the
// longer forms last. Empty when none fits, or when the stretch is too
// large to search.
std::vector<bool> ChooseLongerForms(const std::vector<bool>& unsure, std::uint32_t count, const LineFits& fits);

}  // namespace vorndis::assembler
