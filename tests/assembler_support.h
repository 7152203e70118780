// Disassembling and assembling again in memory, and the lines whose bytes
// the text does not keep, for the assembler's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "index_forms.h"
#include "run_support.h"
#include "vorndis/assembler.h"

namespace vorndis::testing {

enum class Mode { onePass, all, areas };
inline constexpr Mode kModes[] = {Mode::onePass, Mode::all, Mode::areas};

inline std::string ModeName(Mode mode, bool listing) {
  const char* names[] = {"one pass", "all", "areas"};
  return std::string(names[static_cast<int>(mode)]) + (listing ? " listing" : " plain");
}

// The output vorndis writes for the image at `start`.
inline std::string Disassemble(const std::vector<std::uint8_t>& image, std::uint16_t start, Mode mode, bool listing) {
  char answers[32];
  const char* modeAnswers[] = {",Y", ",N,N", ",N,Y"};
  std::snprintf(answers, sizeof answers, "/C:16'%X%s", unsigned{start}, modeAnswers[static_cast<int>(mode)]);
  const RunResult result = RunInMemory({std::string(listing ? "TEST/L" : "TEST") + answers}, image);
  return result.output;
}

// A listing line's address, bytes and source part.
struct ListingLine {
  std::uint16_t address = 0;
  std::vector<std::uint8_t> bytes;
  std::string source;
};

inline bool ReadListingLine(const std::string& line, ListingLine& out) {
  auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  if (line.size() < 7 || line[4] != '\t' || !hex(line[0]) || !hex(line[1]) || !hex(line[2]) || !hex(line[3])) {
    return false;
  }
  out.address = static_cast<std::uint16_t>(std::stoul(line.substr(0, 4), nullptr, 16));
  std::size_t end = 5;
  while (end < line.size() && hex(line[end])) ++end;
  out.bytes.clear();
  for (std::size_t i = 5; i + 1 < end; i += 2) {
    out.bytes.push_back(static_cast<std::uint8_t>(std::stoul(line.substr(i, 2), nullptr, 16)));
  }
  out.source = line.substr(end);
  return !out.bytes.empty();
}

// The bytes a line would have if the image did not end inside it: the
// first line of a one-pass listing of its bytes followed by zeros.
inline std::size_t FullLength(const ListingLine& line) {
  std::vector<std::uint8_t> padded = line.bytes;
  padded.resize(padded.size() + 4, 0);
  for (const std::string& text : SplitLines(Disassemble(padded, line.address, Mode::onePass, true))) {
    ListingLine first;
    if (ReadListingLine(text, first)) return first.bytes.size();
  }
  return line.bytes.size();
}

inline constexpr const char* kIndexedJump = "JMP or JSR through the program counter";

// Why the text of an instruction does not keep its bytes, or nullptr when
// it does. Worked out from the bytes, independently of the assembler.
inline const char* LostBytes(const ListingLine& line, bool lastLine) {
  if (line.source.find("\t.") != std::string::npos) return nullptr;  // a data line or an undefined opcode
  const std::vector<std::uint8_t>& b = line.bytes;
  if (lastLine && FullLength(line) > b.size()) return "cut off by the image's end";
  const bool prefixed = b[0] == 0x10 || b[0] == 0x11;
  const std::size_t at = prefixed ? 2 : 1;
  if (b.size() <= at) return nullptr;
  const std::uint8_t op = b[at - 1];
  if (!prefixed && (op == 0x1E || op == 0x1F)) {
    const auto unknown = [](int code) { return code == 7 || code >= 12; };
    return unknown(b[1] >> 4) || unknown(b[1] & 0xF) ? "transfer code R_? other than 6" : nullptr;
  }
  const int column = op & 0xF0;
  const bool indexed = prefixed ? (column == 0xA0 || column == 0xE0)
                                : (column == 0x60 || column == 0xA0 || column == 0xE0 || (op >= 0x30 && op <= 0x33));
  if (!indexed) return nullptr;
  const std::uint8_t pb = b[at];
  if ((pb & 0x8E) == 0x8C) {
    if (!prefixed && (op == 0x6E || op == 0xAD) && (pb & 0x10) == 0) return kIndexedJump;
    if ((pb & 0x60) != 0) return "program-counter relative with register bits";
  }
  if (IsUndefinedIndexForm(pb) && (pb & 0x1F) != 0x07 && (pb & 0x1F) != 0x10) return "+? form other than the lowest";
  return nullptr;
}

// The lines of a listing that placed bytes, in order.
inline std::vector<ListingLine> PlacingLines(const std::string& listing) {
  std::vector<ListingLine> lines;
  for (const std::string& text : SplitLines(listing)) {
    ListingLine line;
    if (ReadListingLine(text, line)) lines.push_back(line);
  }
  return lines;
}

// The first line where two texts differ, both versions, for a short message.
inline std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> a = SplitLines(expected);
  const std::vector<std::string> b = SplitLines(actual);
  for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
    const std::string left = i < a.size() ? a[i] : "(none)";
    const std::string right = i < b.size() ? b[i] : "(none)";
    if (left != right) return "line " + std::to_string(i + 1) + ": expected \"" + left + "\", got \"" + right + "\"";
  }
  return "";
}

inline AssembledImage AssembleOrFail(const std::string& text) {
  try {
    return Assemble(text, "TEST.ASM");
  } catch (const AssemblyError& error) {
    ADD_FAILURE() << error.what();
    return AssembledImage{};
  }
}

// Properties 1 and 2: the assembled bytes disassemble to the same text, and
// they are the image's bytes except those of the lines the text does not
// keep (in a listing, whose byte columns tell, every byte).
inline void ExpectRoundTrip(const std::vector<std::uint8_t>& image, std::uint16_t start, Mode mode, bool listing) {
  SCOPED_TRACE(ModeName(mode, listing));
  const std::string text = Disassemble(image, start, mode, listing);
  const AssembledImage assembled = AssembleOrFail(text);
  if (!image.empty()) {
    EXPECT_EQ(assembled.origin & 0xFFFF, start);
  }
  EXPECT_EQ(FirstDifference(text, Disassemble(assembled.bytes, start, mode, listing)), "");
  if (listing) {
    EXPECT_TRUE(assembled.bytes == image) << "the bytes differ";
    return;
  }
  // Line by line: the same address and bytes, except where the text does
  // not keep them.
  const std::vector<ListingLine> original = PlacingLines(Disassemble(image, start, mode, true));
  ASSERT_EQ(original.size(), assembled.lines.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    const ListingLine& line = original[i];
    const AssembledLine& placed = assembled.lines[i];
    const std::vector<std::uint8_t> bytes(
        assembled.bytes.begin() + (placed.counter - assembled.origin),
        assembled.bytes.begin() + (placed.counter - assembled.origin + placed.byteCount));
    if (LostBytes(line, i + 1 == original.size()) != nullptr) continue;
    ASSERT_EQ(placed.counter & 0xFFFF, line.address) << "line " << i;
    ASSERT_TRUE(bytes == line.bytes) << "at " << std::hex << line.address;
  }
}

// A plain two-pass text does not tell a JMP or JSR through the program
// counter from the shorter branch; when no label line after it says where
// the next line stands, the assembler takes the branch and every byte
// behind it moves (tested on its own). Random images get such an
// instruction made indirect, which keeps its length and has one encoding.
inline std::vector<std::uint8_t> WithoutUnsureLengths(std::vector<std::uint8_t> image, std::uint16_t start) {
  for (bool changed = true; changed;) {
    changed = false;
    for (const Mode mode : {Mode::all, Mode::areas}) {
      std::size_t offset = 0;
      for (const ListingLine& line : PlacingLines(Disassemble(image, start, mode, true))) {
        const char* reason = LostBytes(line, false);
        if (reason != nullptr && std::string(reason) == kIndexedJump) {
          image[offset + 1] = static_cast<std::uint8_t>(image[offset + 1] | 0x10);
          changed = true;
        }
        offset += line.bytes.size();
      }
    }
  }
  return image;
}

inline void ExpectRoundTripInEveryMode(const std::vector<std::uint8_t>& original, std::uint16_t start) {
  const std::vector<std::uint8_t> image = WithoutUnsureLengths(original, start);
  for (const Mode mode : kModes) {
    for (const bool listing : {false, true}) ExpectRoundTrip(image, start, mode, listing);
  }
}

}  // namespace vorndis::testing
