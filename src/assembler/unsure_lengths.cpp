#include "assembler/unsure_lengths.h"

namespace vorndis::assembler {
namespace {

// Beyond this many states (unsure lines times the count) the search is
// left out: the text then keeps the simpler choice of its caller.
constexpr std::size_t kMaxStates = std::size_t{1} << 22;

enum class Reached : std::uint8_t { no, shortForm, longForm };

}  // namespace

// Row t of `reached` holds, for every number of longer forms among the
// first t + 1 unsure lines, whether a choice gets there with every line up
// to the next unsure one fitting, and the form unsure line t took in it.
std::vector<bool> ChooseLongerForms(const std::vector<bool>& unsure, std::uint32_t count, const LineFits& fits) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < unsure.size(); ++i) {
    if (unsure[i]) at.push_back(i);
  }
  const std::size_t width = std::size_t{count} + 1;
  if (at.empty() || count > at.size() || at.size() * width > kMaxStates) return {};
  for (std::size_t i = 0; i < at.front(); ++i) {
    if (!fits(i, 0, false)) return {};
  }
  std::vector<Reached> reached(at.size() * width, Reached::no);
  // Whether the lines after unsure line t, up to the next one, fit when moved by `shift`.
  const auto restFits = [&](std::size_t t, std::uint32_t shift) {
    const std::size_t end = t + 1 < at.size() ? at[t + 1] : unsure.size();
    for (std::size_t i = at[t] + 1; i < end; ++i) {
      if (!fits(i, shift, false)) return false;
    }
    return true;
  };
  for (std::size_t t = 0; t < at.size(); ++t) {
    const std::size_t left = at.size() - t - 1;  // unsure lines after this one
    // The fewest longer forms before first, and the longer form first:
    // where two choices meet, the one whose line here is long is kept, so
    // that read back from the last line the longer forms come as late as
    // they can. (Where nothing else tells, this is right more often than
    // the longer forms first: on generated ROM images, 5 against 14 of 234
    // texts that do not give back their image.)
    for (std::uint32_t before = 0; before <= count && before <= t; ++before) {
      if (t > 0 && reached[(t - 1) * width + before] == Reached::no) continue;
      for (const bool longer : {true, false}) {
        const std::uint32_t after = before + (longer ? 1 : 0);
        if (after > count || count - after > left || reached[t * width + after] != Reached::no) continue;
        if (!fits(at[t], before, longer) || !restFits(t, after)) continue;
        reached[t * width + after] = longer ? Reached::longForm : Reached::shortForm;
      }
    }
  }
  if (reached[(at.size() - 1) * width + count] == Reached::no) return {};
  std::vector<bool> chosen(unsure.size(), false);
  std::uint32_t longer = count;
  for (std::size_t t = at.size(); t-- > 0;) {
    if (reached[t * width + longer] == Reached::longForm) {
      chosen[at[t]] = true;
      --longer;
    }
  }
  return chosen;
}

}  // namespace vorndis::assembler
