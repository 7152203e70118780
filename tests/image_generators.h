// Seeded images for property tests: random bytes, and plausible 6809 code
// (loads, stores, arithmetic, branches back and forth, calls, returns,
// strings and tables), so that every mode meets labels, areas and data.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace vorndis::testing {

inline std::vector<std::uint8_t> RandomImage(std::uint32_t seed, std::size_t size) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Code as a compiler or a programmer writes it, for an image loaded at
// `base`: most operands point into the image.
inline std::vector<std::uint8_t> PlausibleImage(std::uint32_t seed, std::size_t size, std::uint16_t base) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes;
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto inside = [&] { return static_cast<std::uint16_t>(base + random() % size); };
  auto word = [&](std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  };
  while (bytes.size() < size) {
    switch (pick(12)) {
      case 0: bytes.insert(bytes.end(), {0x86, static_cast<std::uint8_t>(pick(256))}); break;  // LDA #
      case 1:
        bytes.push_back(0xB6);
        word(inside());
        break;  // LDA ext
      case 2:
        bytes.push_back(0xBD);
        word(inside());
        break;                                                                                 // JSR ext
      case 3: bytes.insert(bytes.end(), {0x26, static_cast<std::uint8_t>(pick(256))}); break;  // BNE
      case 4: bytes.insert(bytes.end(), {0x8D, static_cast<std::uint8_t>(pick(64))}); break;   // BSR
      case 5: bytes.push_back(0x39); break;                                                    // RTS
      case 6:
        bytes.push_back(0x8E);
        word(inside());
        break;                                                                                         // LDX #
      case 7: bytes.insert(bytes.end(), {0xA6, static_cast<std::uint8_t>(0x80 | pick(0x20))}); break;  // LDA ,X
      case 8:
        bytes.push_back(0x7E);
        word(inside());
        break;                                                                                 // JMP ext
      case 9: bytes.insert(bytes.end(), {0x34, static_cast<std::uint8_t>(pick(256))}); break;  // PSHS
      case 10:                                                                                 // a string
        for (int i = pick(12); i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(' ' + pick(95)));
        bytes.push_back(0);
        break;
      default:
        bytes.insert(bytes.end(), {0x10, 0x8E});
        word(inside());
        break;  // LDY #
    }
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace vorndis::testing
