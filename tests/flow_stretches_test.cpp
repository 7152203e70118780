// Stretches that nothing reaches, taken as code on the score of the model of
// real code (flow_stretches.cpp, code_model.cpp). Classes one character per
// byte as in flow_analysis_test.cpp.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "flow/code_model.h"
#include "flow/flow_map.h"
#include "flow_class_text.h"

namespace vorndis {
namespace {

using testing::ClassText;

std::string Classes(const std::vector<std::uint8_t>& image, const FlowRules& rules = {}) {
  FlowInput input;
  input.image = image;
  input.base = 0x1000;
  input.rules = rules;
  return ClassText(AnalyzeFlow(input));
}

// NOP, RTS: the entry at the first byte, reaching nothing else.
const std::vector<std::uint8_t> kEntry{0x12, 0x39};
const std::string kEntryClasses = "CC";
// Undefined opcodes: data that no decode runs through.
const std::vector<std::uint8_t> kData{0x01, 0x02, 0x05, 0x14, 0x15};
const std::string kDataClasses = "DDDDD";
// A copy loop that no path and no address reaches:
// LDX #$2000, LDB #$10, LDA ,X+, STA $0400, DECB, BNE (to LDA), RTS.
const std::vector<std::uint8_t> kRoutine{0x8E, 0x20, 0x00, 0xC6, 0x10, 0xA6, 0x80,
                                         0xB7, 0x04, 0x00, 0x5A, 0x26, 0xF8, 0x39};
const std::string kRoutineClasses = "CccCcCcCccCCcC";

std::vector<std::uint8_t> Joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> image;
  for (const auto& part : parts) image.insert(image.end(), part.begin(), part.end());
  return image;
}

TEST(FlowStretches, AnUnreachedRoutineThatDecodesAsRealCodeIsCode) {
  const std::vector<std::uint8_t> image = Joined({kEntry, kData, kRoutine});
  EXPECT_EQ(Classes(image), kEntryClasses + kDataClasses + kRoutineClasses);
  FlowRules off;
  off.scoredStretches = false;
  EXPECT_EQ(Classes(image, off), kEntryClasses + kDataClasses + std::string(kRoutine.size(), 'D'));
}

TEST(FlowStretches, TheModelDecides) {
  // A model that finds every kind as usual in data as in code gives no stretch enough score.
  const std::array<std::int16_t, kInstructionKinds> kinds{};
  const std::array<std::int16_t, std::size_t{kOperationGroups} * kOperationGroups> pairs{};
  const CodeModel indifferent{kinds, pairs};
  FlowRules rules;
  rules.codeModel = &indifferent;
  EXPECT_EQ(Classes(Joined({kEntry, kData, kRoutine}), rules),
            kEntryClasses + kDataClasses + std::string(kRoutine.size(), 'D'));
}

TEST(FlowStretches, ZeroAndFfFillStayData) {
  const std::vector<std::uint8_t> zeros(16, 0x00), ones(16, 0xFF);
  EXPECT_EQ(Classes(Joined({kEntry, zeros, ones, kRoutine})), kEntryClasses + std::string(32, 'F') + kRoutineClasses);
  // Fill that runs into the routine is not taken as a start of it.
  EXPECT_EQ(Classes(Joined({kEntry, kData, {0x00, 0x00}, kRoutine})),
            kEntryClasses + kDataClasses + "DD" + kRoutineClasses);
}

TEST(FlowStretches, TextStaysData) {
  const std::string text = "PRESS ANY KEY TO GO ON, OR BREAK TO STOP";
  const std::vector<std::uint8_t> image = Joined({kEntry, kData, std::vector<std::uint8_t>(text.begin(), text.end())});
  EXPECT_EQ(Classes(image), kEntryClasses + kDataClasses + std::string(text.size(), 'S'));
}

struct KindCase {
  std::vector<std::uint8_t> bytes;
  OperationGroup group;
  AddressMode mode;
};

TEST(CodeModel, InstructionKinds) {
  const KindCase cases[] = {
      {{0x86, 0x01}, OperationGroup::kLoad, AddressMode::kImmediate},
      {{0xBD, 0x12, 0x34}, OperationGroup::kCall, AddressMode::kExtended},
      {{0x9D, 0x12}, OperationGroup::kCall, AddressMode::kDirect},
      {{0x17, 0x00, 0x10}, OperationGroup::kCall, AddressMode::kRelative},
      {{0x10, 0x27, 0x00, 0x10}, OperationGroup::kBranchIf, AddressMode::kRelative},
      {{0x10, 0x21, 0x00, 0x10}, OperationGroup::kSystem, AddressMode::kRelative},
      {{0x10, 0x8C, 0x12, 0x34}, OperationGroup::kWordCompare, AddressMode::kImmediate},
      {{0x11, 0x83, 0x12, 0x34}, OperationGroup::kWordCompare, AddressMode::kImmediate},
      {{0x10, 0xCE, 0x12, 0x34}, OperationGroup::kWordLoad, AddressMode::kImmediate},
      {{0x10, 0xBF, 0x12, 0x34}, OperationGroup::kWordStore, AddressMode::kExtended},
      {{0xCC, 0x12, 0x34}, OperationGroup::kWordLoad, AddressMode::kImmediate},
      {{0xED, 0x84}, OperationGroup::kWordStore, AddressMode::kIndexed},
      {{0xAE, 0x94}, OperationGroup::kWordLoad, AddressMode::kIndirect},
      {{0x6E, 0x9F, 0x12, 0x34}, OperationGroup::kJump, AddressMode::kIndirect},
      {{0x30, 0x8D, 0x00, 0x10}, OperationGroup::kLoadAddress, AddressMode::kIndexed},
      {{0x35, 0x90}, OperationGroup::kPull, AddressMode::kRegisters},
      {{0x1F, 0x89}, OperationGroup::kTransfer, AddressMode::kRegisters},
      {{0x4F}, OperationGroup::kClear, AddressMode::kInherent},
      {{0x5D}, OperationGroup::kTest, AddressMode::kInherent},
      {{0x0C, 0x10}, OperationGroup::kModify, AddressMode::kDirect},
      {{0x39}, OperationGroup::kReturn, AddressMode::kInherent},
      {{0x3F}, OperationGroup::kTrap, AddressMode::kInherent},
      {{0x3B}, OperationGroup::kSystem, AddressMode::kInherent},
      {{0xC3, 0x00, 0x01}, OperationGroup::kWordArithmetic, AddressMode::kImmediate},
      {{0x85, 0x01}, OperationGroup::kLogic, AddressMode::kImmediate},
      {{0xE1, 0x84}, OperationGroup::kCompare, AddressMode::kIndexed},
      {{0x20, 0xFE}, OperationGroup::kBranchAlways, AddressMode::kRelative},
  };
  for (const KindCase& c : cases) {
    const InstructionInfo info = DecodeInstructionInfo(c.bytes, 0x1000, 0);
    ASSERT_TRUE(info.defined);
    EXPECT_EQ(InstructionKind(info), static_cast<int>(c.group) * kAddressModes + static_cast<int>(c.mode))
        << static_cast<int>(c.bytes[0]) << " " << static_cast<int>(c.bytes.size() > 1 ? c.bytes[1] : 0);
  }
}

TEST(CodeModel, LearnedScoresFavourCodeOverData) {
  // Facts of any 6809 program, whatever it was learned from: a load of an
  // immediate is usual in code; a read-modify-write of the direct page (what
  // small numbers and zeros decode into) is not.
  const CodeModel model = LearnedCodeModel();
  const auto kind = [](OperationGroup group, AddressMode mode) {
    return static_cast<int>(group) * kAddressModes + static_cast<int>(mode);
  };
  EXPECT_GT(KindScore(model, kind(OperationGroup::kLoad, AddressMode::kImmediate)), 0);
  EXPECT_GT(KindScore(model, kind(OperationGroup::kBranchIf, AddressMode::kRelative)), 0);
  EXPECT_LT(KindScore(model, kind(OperationGroup::kModify, AddressMode::kDirect)), 0);
}

}  // namespace
}  // namespace vorndis
