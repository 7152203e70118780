#include "html/html_text.h"

#include <array>

namespace vorndis {

// The text goes over in runs between the characters that need a reference;
// eight characters of which none needs one are passed with one test.
void AppendEscaped(std::string& out, std::string_view text) {
  using escaping::kNeedsReference;
  using escaping::ReferenceOf;
  using escaping::WordNeedsReference;
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint64_t word = 0;
    if (i + sizeof word <= text.size()) {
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

std::string HexWord(std::uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text(4, '0');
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
  out[0] = 'a';
  out[1] = '-';
  out[2] = kDigits[address >> 12];
  out[3] = kDigits[(address >> 8) & 0xFU];
  out[4] = kDigits[(address >> 4) & 0xFU];
  out[5] = kDigits[address & 0xFU];
  return out + 6;
}

}  // namespace vorndis
