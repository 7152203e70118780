/*
 * Prepares text for an HTML page in two separate steps and forms the hex ids that links and lines
 * share. PageSafeText works on the encoding and on direction controls but leaves markup characters
 * alone; AppendEscaped replaces markup characters but passes other bytes through unchecked. Text
 * from outside therefore needs both, the encoding step first, while whole sequences are still
 * together.
 */
#include "html/html_text.h"

#include <algorithm>
#include <array>

namespace vorndis {

// The text goes over in runs between the characters that need a reference;
// eight characters of which none needs one are passed with one test.
void AppendEscaped(std::string& out, std::string_view text) {
  using escaping::kNeedsReference;
  using escaping::ReferenceOf;
  using escaping::WordNeedsReference;
  // Everything before `run` is already in `out`. For a<b the loop stops at 1, appends "a" and the
  // reference, and sets `run` to 2; the append after the loop adds "b".
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint64_t word = 0;
    if (i + sizeof word <= text.size()) {
      // memcpy reads the word at any alignment, and byte order does not matter because the test
      // treats all eight bytes alike.
      std::memcpy(&word, text.data() + i, sizeof word);
      if (!WordNeedsReference(word)) {
        i += sizeof word;
        continue;
      }
    }
    const std::size_t stop = std::min(text.size(), i + sizeof word);
    for (; i < stop; ++i) {
      if (!kNeedsReference[static_cast<unsigned char>(text[i])]) continue;
      out.append(text.substr(run, i - run)).append(ReferenceOf(text[i]));
      run = i + 1;
    }
  }
  out.append(text.substr(run));
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t SequenceLength(std::string_view text, char32_t& code) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  if (lead < 0x80)
    length = 1;
  else if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  // The length is checked before any following byte is read, so a sequence cut off by the end of
  // the text counts as invalid.
  if (length == 0 || length > text.size()) return 0;
  constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  code = lead & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: E2 80 AE gives 2, then 0x80, then 0x202E, a valid
    // character that PageSafeText still replaces as a direction override.
    code = code << 6 | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are no characters.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

bool OverridesDirection(char32_t code) {
  return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string PageSafeText(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  while (!text.empty()) {
    // A run of ASCII, most of a listing, goes over in one piece.
    const auto plain =
        std::find_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const auto run = static_cast<std::size_t>(plain - text.begin());
    safe.append(text.substr(0, run));
    text.remove_prefix(run);
    // SequenceLength reads text[0], so the text must not be empty past this point.
    if (text.empty()) break;
    char32_t code = 0;
    const std::size_t length = SequenceLength(text, code);
    if (length == 0 || OverridesDirection(code)) {
      safe += kReplacement;
      // An invalid start costs one byte and reading resumes at the next, so valid text right after
      // it is kept. E2 82 at the end of the text becomes two replacement characters.
      text.remove_prefix(length == 0 ? 1 : length);
    } else {
      safe += text.substr(0, length);
      text.remove_prefix(length);
    }
  }
  return safe;
}

std::string HexWord(std::uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text(4, '0');
  // Fills from the last digit backwards, so leading zeros stay: 0x2F gives 002F.
  for (int i = 3; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xFU];
    value = static_cast<std::uint16_t>(value >> 4U);
  }
  return text;
}

std::string AddressId(std::uint16_t address) {
  std::string id;
  AppendAddressId(id, address);
  return id;
}

void AppendAddressId(std::string& out, std::uint16_t address) {
  std::array<char, 6> id{};
  out.append(id.data(), static_cast<std::size_t>(PutAddressId(id.data(), address) - id.data()));
}

char* PutAddressId(char* out, std::uint16_t address) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  // Exactly six characters and no terminating null; AppendAddressId's array has room for no more.
  out[0] = 'a';
  out[1] = '-';
  out[2] = kDigits[address >> 12];
  out[3] = kDigits[(address >> 8) & 0xFU];
  out[4] = kDigits[(address >> 4) & 0xFU];
  out[5] = kDigits[address & 0xFU];
  return out + 6;
}

}  // namespace vorndis
