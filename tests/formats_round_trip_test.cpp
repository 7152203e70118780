// The writers of both record formats: their records, and what the readers
// make of them again; and the detection of the formats.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formats/formats.h"

namespace vorndis {
namespace {

const std::vector<std::uint8_t> kSeventeen = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(RecordWriters, SixteenBytesARecordAndTheEndRecord) {
  EXPECT_EQ(WriteIntelHex(0xE000, kSeventeen),
            ":10E00000000102030405060708090A0B0C0D0E0F98\n"
            ":01E0100010FF\n"
            ":00000001FF\n");
  EXPECT_EQ(WriteSRecords(0xE000, kSeventeen, 0xE000),
            "S0030000FC\n"
            "S113E000000102030405060708090A0B0C0D0E0F94\n"
            "S104E01010FB\n"
            "S5030002FA\n"
            "S903E0001C\n");
}

TEST(RecordWriters, PastFFFFIntelHexAddsLinearAddressRecordsAtEveryPage) {
  const std::vector<std::uint8_t> bytes = {0xA1, 0xA2, 0xA3};
  EXPECT_EQ(WriteIntelHex(0xFFFE, bytes, 0xFFFE),
            ":02FFFE00A1A2BE\n"
            ":020000040001F9\n"
            ":01000000A35C\n"
            ":040000050000FFFEFA\n"
            ":00000001FF\n");
}

TEST(RecordWriters, PastFFFFSRecordsAreS2AndS8) {
  EXPECT_EQ(WriteSRecords(0xFFFF, std::vector<std::uint8_t>{0xA1, 0xA2}),
            "S0030000FC\n"
            "S20600FFFFA1A2B8\n"
            "S5030001FB\n"
            "S804000000FB\n");
  EXPECT_THROW(WriteSRecords(0xFFFFFFFF, std::vector<std::uint8_t>{1, 2}), std::length_error);
  EXPECT_THROW(WriteIntelHex(0xFFFFFFFF, std::vector<std::uint8_t>{1, 2}), std::length_error);
}

// Random images at random addresses, read back by each format's reader.
TEST(RecordWriters, WhatTheyWriteTheReadersGiveBack) {
  std::mt19937 random(13);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> bytes(1 + random() % 300);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    const auto start = static_cast<std::uint32_t>(random() % (0x10000 - bytes.size() + 1));
    for (const bool intel : {true, false}) {
      const std::string text = intel ? WriteIntelHex(start, bytes, start) : WriteSRecords(start, bytes, start);
      const LoadedImage image = intel ? ReadIntelHex(text) : ReadSRecords(text);
      EXPECT_EQ(DetectFormat(text), intel ? ImageFormat::intelHex : ImageFormat::sRecords);
      EXPECT_EQ(image.loadAddress, start);
      EXPECT_EQ(image.bytes, bytes);
      EXPECT_EQ(image.fromRecord, std::vector<bool>(bytes.size(), true));
      EXPECT_EQ(image.startAddress, start);
    }
  }
}

struct Detection {
  std::string data;
  ImageFormat format;
};

class FormatDetection : public ::testing::TestWithParam<Detection> {};

TEST_P(FormatDetection, JudgesTheFirstLineOfAText) { EXPECT_EQ(DetectFormat(GetParam().data), GetParam().format); }

INSTANTIATE_TEST_SUITE_P(
    Data, FormatDetection,
    ::testing::Values(Detection{":00000001FF\n", ImageFormat::intelHex},
                      Detection{"\r\n\n:10e00000000102030405060708090a0b0c0d0e0f98", ImageFormat::intelHex},
                      // A later bad line is for the reader to name.
                      Detection{":00000001FF\nnot a record\n", ImageFormat::intelHex},
                      Detection{"S0030000FC\n", ImageFormat::sRecords},
                      Detection{"S903E0001C\r\n", ImageFormat::sRecords}, Detection{"", ImageFormat::raw},
                      Detection{"\n\n", ImageFormat::raw},
                      // Binary images that begin like records.
                      Detection{std::string(":00000001FF\n\0\x86", 14), ImageFormat::raw},
                      Detection{std::string(":0000\x8E\x10\x00", 8), ImageFormat::raw},
                      Detection{std::string("S1\xBD\xF8\x00", 5), ImageFormat::raw},
                      // Texts whose first line is no record.
                      Detection{"; a comment\n:00000001FF\n", ImageFormat::raw},
                      Detection{":000001F\n", ImageFormat::raw},
                      // Records as files carry them: blanks at a line's end, a byte-order mark, CR-only line
                      // ends, a Ctrl-Z at the end, a first line cut; the reader names a damaged line.
                      Detection{":00000001FF \n", ImageFormat::intelHex},
                      Detection{"\xEF\xBB\xBF:00000001FF\r\n", ImageFormat::intelHex},
                      Detection{"S107100001020304DE\rS903E0001C\r", ImageFormat::sRecords},
                      Detection{":00000001FF\r\n\x1A", ImageFormat::intelHex},
                      Detection{"0304E2\n:00000001FF\n", ImageFormat::intelHex},
                      Detection{"S10710\nS903E0001C\n", ImageFormat::sRecords},
                      Detection{"S1\xBD\n:00000001FF\n", ImageFormat::raw}, Detection{"S0030\n", ImageFormat::raw},
                      Detection{"SA030000FC\n", ImageFormat::raw}, Detection{"Some text\n", ImageFormat::raw}));

}  // namespace
}  // namespace vorndis
