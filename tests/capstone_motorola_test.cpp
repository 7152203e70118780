// The Motorola writer against capstone's own text of the same bytes: every
// page-0 opcode, every second byte after 0x10 and 0x11, each with every value
// of the byte that follows and two tails of operand bytes (the set the
// decoder's comparison walks). After the normalisation below, the texts and
// the lengths must agree; the exceptions are the named rows of
// kMotorolaDifferences, and for those the writer must write an FCB line.
//
// The normalisation: upper case; no blanks; every number as its value (so
// "$0020" and "32" agree, and an 8-bit immediate or offset compares modulo
// 256); the forcing marks "<<", "<" and ">" dropped; the register pair "D"
// of a register list as "A,B"; capstone's other names of the same opcode
// (LSLA for ASLA ...) as the writer's. capstone 4 writes a wrong target for
// an 8-bit program-counter offset: the target is taken from its detail.
#include <gtest/gtest.h>

#ifdef VORNDIS_HAVE_CAPSTONE

#include <capstone/capstone.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "capstone_handle.h"
#include "index_forms.h"
#include "motorola/instruction_text.h"
#include "motorola/mnemonic_table.h"

namespace vorndis {
namespace {

constexpr std::uint16_t kAddress = 0x1000;
constexpr std::size_t kCaseLength = 6;

class Capstone {
 public:
  bool ok() const { return handle_.ok(); }

  // capstone's text and length; length 0 when it rejects the first byte.
  struct Text {
    std::string text;
    std::size_t length = 0;
    std::optional<std::uint16_t> pcrTarget;  // an 8-bit program-counter offset's, from the detail
  };
  Text Decode(const std::vector<std::uint8_t>& bytes) const {
    cs_insn* insn = nullptr;
    const std::size_t count = cs_disasm(handle_.get(), bytes.data(), bytes.size(), kAddress, 1, &insn);
    Text out;
    if (count == 1 && std::string_view(insn->mnemonic) != "fcb") {
      out.text = std::string(insn->mnemonic) + " " + insn->op_str;
      out.length = insn->size;
      const cs_m680x& detail = insn->detail->m680x;
      for (int i = 0; i < detail.op_count; ++i) {
        const cs_m680x_op& op = detail.operands[i];
        if (op.type == M680X_OP_INDEXED && op.idx.base_reg == M680X_REG_PC &&
            op.idx.offset_bits == M680X_OFFSET_BITS_8) {
          out.pcrTarget = static_cast<std::uint16_t>(kAddress + insn->size + op.idx.offset);
        }
      }
    }
    if (count == 1) cs_free(insn, count);
    return out;
  }

 private:
  testing::CapstoneHandle handle_;
};

// A token of a normalised text: a number (its value) or any other run of
// characters.
struct Token {
  bool number = false;
  std::int64_t value = 0;
  std::string text;
};

std::vector<Token> Normalise(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '<' || c == '>') {
      ++i;
      continue;
    }
    const bool negative = c == '-' && i + 1 < text.size() &&
                          (text[i + 1] == '$' || std::isdigit(static_cast<unsigned char>(text[i + 1])) != 0) &&
                          (tokens.empty() || tokens.back().text == "," || tokens.back().text == "#" ||
                           tokens.back().text == "[" || tokens.back().text == " ");
    const std::size_t start = negative ? i + 1 : i;
    if (text[start] == '$' || std::isdigit(static_cast<unsigned char>(text[start])) != 0) {
      const bool hex = text[start] == '$';
      std::size_t end = hex ? start + 1 : start;
      std::int64_t value = 0;
      while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])) != 0 &&
             (hex || std::isdigit(static_cast<unsigned char>(text[end])) != 0)) {
        value = value * (hex ? 16 : 10) + std::stoi(std::string(1, text[end]), nullptr, 16);
        ++end;
      }
      tokens.push_back({true, negative ? -value : value, ""});
      i = end;
      continue;
    }
    std::size_t end = i + 1;
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end])) != 0) ++end;
    }
    tokens.push_back({false, 0, text.substr(i, end - i)});
    i = end;
  }
  return tokens;
}

// The writer's text with D of a register list as A,B and the mnemonic
// under capstone's other names as the writer's.
std::string WriterText(const motorola::Statement& statement) {
  std::string operand = statement.operand;
  const bool stack = statement.mnemonic.starts_with("PSH") || statement.mnemonic.starts_with("PUL");
  if (stack) {
    const std::size_t d = operand.find('D');
    if (d != std::string::npos && operand.find("DP") != d) operand.replace(d, 1, "A,B");
  }
  return statement.mnemonic + " " + operand;
}

std::string CapstoneMnemonic(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::size_t space = text.find(' ');
  const std::string word = text.substr(0, space);
  for (const motorola::Alias& alias : motorola::kAliases) {
    if (word == alias.name) return std::string(alias.standsFor) + text.substr(space);
  }
  return text;
}

bool SameTokens(const std::vector<Token>& a, const std::vector<Token>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].number != b[i].number) return false;
    if (!a[i].number && a[i].text != b[i].text) return false;
    if (a[i].number && (a[i].value & 0xFFFF) != (b[i].value & 0xFFFF) && (a[i].value & 0xFF) != (b[i].value & 0xFF)) {
      return false;
    }
    if (a[i].number && (a[i].value & 0xFFFF) != (b[i].value & 0xFFFF) && (a[i].value > 0xFF || b[i].value > 0xFF)) {
      return false;
    }
  }
  return true;
}

using testing::IsUndefinedIndexForm;

struct Case {
  std::vector<std::uint8_t> bytes;
  Capstone::Text capstone;
  motorola::Statement writer;
  std::size_t opcodeLength() const { return bytes[0] == 0x10 || bytes[0] == 0x11 ? 2 : 1; }
  motorola::OpcodeEntry entry() const {
    const std::size_t page = bytes[0] == 0x10 ? 1 : bytes[0] == 0x11 ? 2 : 0;
    return motorola::kOpcodePages[page][bytes[opcodeLength() - 1]];
  }
};

struct MotorolaDifference {
  const char* name;
  bool (*covers)(const Case&);
};

// Where capstone and the writer differ on purpose; in each the writer writes
// an FCB line (keepsBytes false), since no text gives these bytes back.
constexpr MotorolaDifference kMotorolaDifferences[] = {
    // capstone rejects the instruction; "?,X" in the FCB's comment.
    {"undefined indexed post-byte",
     [](const Case& c) {
       return c.entry().mode == motorola::Mode::indexed && IsUndefinedIndexForm(c.bytes[c.opcodeLength()]);
     }},
    // capstone writes the prefix alone; the writer the prefix pair as FCB.
    {"undefined prefix pair",
     [](const Case& c) { return c.opcodeLength() == 2 && c.entry().mode == motorola::Mode::none; }},
    // capstone rejects EXG and TFR with a code that names no register.
    {"transfer without register",
     [](const Case& c) {
       auto unnamed = [](int code) { return code == 6 || code == 7 || code >= 12; };
       return c.entry().mode == motorola::Mode::registerPair &&
              (unnamed(c.bytes[1] >> 4) || unnamed(c.bytes[1] & 0x0F));
     }},
    // Both decode it, and the processor ignores the register bits; but the
    // text "L,PCR" assembles with bits 00, so the writer writes FCB.
    {"program-counter post-byte with register bits",
     [](const Case& c) {
       const std::uint8_t post = c.bytes[c.opcodeLength()];
       return c.entry().mode == motorola::Mode::indexed && (post & 0x8E) == 0x8C && (post & 0x60) != 0;
     }},
};

class CapstoneMotorola : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(capstone_.ok()) << "capstone cannot decode the 6809"; }

  void Check(const std::vector<std::uint8_t>& bytes) {
    const motorola::NameValues names;
    const motorola::Statement whole = motorola::WriteStatement(bytes, kAddress, "", names);
    const std::size_t length = std::min(whole.length, bytes.size());
    const std::vector<std::uint8_t> own(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    const Case c{bytes, capstone_.Decode(bytes), motorola::WriteStatement(own, kAddress, "", names)};
    for (std::size_t i = 0; i < std::size(kMotorolaDifferences); ++i) {
      if (!kMotorolaDifferences[i].covers(c)) continue;
      ++differences_[i];
      EXPECT_FALSE(c.writer.keepsBytes) << Shown(bytes) << ": " << kMotorolaDifferences[i].name;
      return;
    }
    if (c.capstone.length == 0) {
      EXPECT_TRUE(!c.writer.keepsBytes && c.writer.mnemonic.empty())
          << Shown(bytes) << ": capstone rejects it, the writer writes " << WriterText(c.writer);
      return;
    }
    std::string capstoneText = CapstoneMnemonic(c.capstone.text);
    if (c.capstone.pcrTarget) {
      // capstone 4's target of an 8-bit program-counter offset is wrong; its detail is right.
      const std::size_t comma = capstoneText.rfind(',');
      const std::size_t start = capstoneText.find_last_of(" [", comma);
      char target[8];
      std::snprintf(target, sizeof target, "$%04X", unsigned{*c.capstone.pcrTarget});
      capstoneText.replace(start + 1, comma - start - 1, target);
    }
    EXPECT_EQ(c.capstone.length, c.writer.length) << Shown(bytes);
    EXPECT_TRUE(c.writer.keepsBytes) << Shown(bytes);
    EXPECT_TRUE(SameTokens(Normalise(capstoneText), Normalise(WriterText(c.writer))))
        << Shown(bytes) << ": capstone " << capstoneText << ", the writer " << WriterText(c.writer);
  }

  static std::string Shown(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) text += motorola::HexByte(b).substr(1) + " ";
    return text;
  }

  void Sweep(const std::vector<std::uint8_t>& lead) {
    static constexpr std::array<std::array<std::uint8_t, 4>, 2> kTails{
        {{0x12, 0x34, 0x56, 0x78}, {0xF0, 0x80, 0xFF, 0x7F}}};
    for (int next = 0; next < 256; ++next) {
      for (const auto& tail : kTails) {
        std::vector<std::uint8_t> bytes = lead;
        bytes.push_back(static_cast<std::uint8_t>(next));
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        bytes.resize(kCaseLength, 0x12);
        Check(bytes);
      }
    }
  }

  Capstone capstone_;
  std::array<int, std::size(kMotorolaDifferences)> differences_{};
};

TEST_F(CapstoneMotorola, EveryPage0OpcodeWithEveryFollowingByte) {
  for (int op = 0; op < 256; ++op) {
    if (op != 0x10 && op != 0x11) Sweep({static_cast<std::uint8_t>(op)});
  }
  // Each row of the table must be needed.
  EXPECT_GT(differences_[0], 0);
  EXPECT_GT(differences_[2], 0);
  EXPECT_GT(differences_[3], 0);
}

TEST_F(CapstoneMotorola, EverySecondByteAfterThePrefixesWithEveryFollowingByte) {
  for (const std::uint8_t prefix : {std::uint8_t{0x10}, std::uint8_t{0x11}}) {
    for (int op = 0; op < 256; ++op) Sweep({prefix, static_cast<std::uint8_t>(op)});
  }
  EXPECT_GT(differences_[1], 0);
}

}  // namespace
}  // namespace vorndis

#endif  // VORNDIS_HAVE_CAPSTONE
