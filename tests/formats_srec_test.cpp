// The S-record reader: records into an image with its fill mask, and every
// bad record named by its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/formats.h"

namespace vorndis {
namespace {

// Feeds short S-record texts to ReadSRecords and compares the returned image, its start address
// and its warnings, then runs damaged texts that must throw a RecordError with exactly the given
// message. The texts are joined from these header, data and end records, so their order decides
// both the line numbers in messages and the number a count record must match.
const std::string kHeader = "S00600004844521B\n";
// The length byte counts address, data and checksum: 2 + 4 + 1 = 7. The checksum is the ones'
// complement of the low byte of the sum: 07 + 10 + 00 + 01 + 02 + 03 + 04 = 0x21, which gives
// 0xDE.
const std::string kData = "S107100001020304DE\n";
const std::string kEnd = "S903E0001C\n";

TEST(SRecords, GapsBetweenRecordsAreFilledAndMarked) {
  // The S5 record says 2 although three records stand before it: the S0 header is not counted.
  const LoadedImage image = ReadSRecords(kHeader + kData + "S1051008AABB7D\n" + "S5030002FA\n" + kEnd, 0x00);
  EXPECT_EQ(image.loadAddress, 0x1000U);
  EXPECT_EQ(image.bytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 0, 0, 0, 0, 0xAA, 0xBB}));
  EXPECT_EQ(image.fromRecord, (std::vector<bool>{true, true, true, true, false, false, false, false, true, true}));
  EXPECT_EQ(image.startAddress, 0xE000U);
}

// S1, S2 and S3 carry addresses of 2, 3 and 4 bytes, and S9, S8 and S7 end the file with a start
// address of the same widths. S6 is the count record with a 3-byte count.
TEST(SRecords, EveryAddressWidthAndTermination) {
  EXPECT_EQ(ReadSRecords("S2050010105585\nS80400E0001B\n").loadAddress, 0x1010U);
  const LoadedImage image = ReadSRecords("S3060000FFFF11EA\r\nS7050000E0001A\r\n");
  EXPECT_EQ(image.loadAddress, 0xFFFFU);
  EXPECT_EQ(image.bytes, std::vector<std::uint8_t>{0x11});
  EXPECT_EQ(image.startAddress, 0xE000U);
  EXPECT_EQ(ReadSRecords(kData + "S1051008aabb7d\n" + "S604000002F9\n" + kEnd).bytes.size(), 10U);
}

// Without a termination record there is no start address, but the data is still read.
TEST(SRecords, ACountRecordMayEndTheFile) {
  const LoadedImage image = ReadSRecords(kHeader + kData + "S5030001FB\n");
  EXPECT_EQ(image.bytes.size(), 4U);
  EXPECT_FALSE(image.startAddress.has_value());
}

TEST(SRecords, AFileWithoutItsEndIsReadWithAWarning) {
  const std::vector<std::string> warning{"the file ends without a termination or count record; read as far as it goes"};
  EXPECT_EQ(ReadSRecords(kHeader + kData).warnings, warning);
  // Data after a count record: the count does not end the file then.
  const LoadedImage image = ReadSRecords(kData + "S5030001FB\n" + "S1051008AABB7D\n");
  // 0x1000 to 0x1009 is ten bytes, four of them fill, so the record behind the count was read too.
  EXPECT_EQ(image.bytes.size(), 10U);
  EXPECT_EQ(image.warnings, warning);
  EXPECT_TRUE(ReadSRecords(kHeader + kData + kEnd).warnings.empty());
}

TEST(SRecords, AgreeingOverlapsAreOne) {
  // Both records give 4 at 0x1003, so the shared byte appears once and the image has 5 bytes, not
  // 6.
  const LoadedImage image = ReadSRecords("S10510030405DE\n" + kData + kEnd);
  EXPECT_EQ(image.bytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

struct BadFile {
  std::string text;
  std::string message;  // what() in full
};

class SRecordFault : public ::testing::TestWithParam<BadFile> {};

TEST_P(SRecordFault, IsAnErrorNamingTheLineAndCause) {
  try {
    ReadSRecords(GetParam().text);
    // Reached only when no error is thrown, so a text that is wrongly accepted fails the test.
    FAIL() << "no error";
  } catch (const RecordError& error) {
    EXPECT_EQ(error.what(), GetParam().message);
  }
}

// Lines and columns count from 1, with the 'S' at column 1. Some texts break two rules and fix
// which is reported: "S2041000EB" is too short for a 3-byte address and also disagrees with its
// length byte, and the shortness is named. Two bytes at 0xFFFF end at 0xFFFF + 2 - 1 = 0x10000,
// one too high.
INSTANTIATE_TEST_SUITE_P(
    Files, SRecordFault,
    ::testing::Values(
        BadFile{"", "the file is empty"}, BadFile{kHeader + kEnd, "no data record gives a byte"},
        BadFile{kData + kEnd + "\n" + kData, "line 4: text after the termination record"},
        BadFile{kData + "107100001020304DE\n", "line 2: the line does not begin with 'S'"},
        BadFile{"S407100001020304DE\n", "line 1: 'S' is not followed by a record type (0 to 3 or 5 to 9)"},
        BadFile{"S\n", "line 1: 'S' is not followed by a record type (0 to 3 or 5 to 9)"},
        BadFile{"S107100001020304DF\n", "line 1: checksum is 16'DF, the record's bytes give 16'DE"},
        BadFile{"S108100001020304DE\n", "line 1: the length byte says 8 bytes, the record has 7"},
        BadFile{"S10710000102030\n", "line 1: an odd number of hexadecimal digits"},
        BadFile{"S1071000010203x4DE\n", "line 1: 'x' at column 15 is not a hexadecimal digit"},
        BadFile{"S2041000EB\n", "line 1: a record too short for its count, address and checksum"},
        BadFile{kData + "S5030003F9\n" + kEnd,
                "line 2: the count record says 3 data records, the file has 1 before it"},
        BadFile{kData + "S904000001FA\n", "line 2: an S9 record carries no data, this one 1 bytes"},
        BadFile{"S20501000055A4\n" + kEnd,
                "line 1: the record's address 16'10000 is above the highest address 16'FFFF"},
        BadFile{"S3070000FFFF1122C7\n" + kEnd, "line 1: the record runs to 16'10000, past the highest address 16'FFFF"},
        BadFile{kData + "S70500010000F9\n", "line 2: the start address 16'10000 is above the highest address 16'FFFF"},
        BadFile{kData + "S10510020305E0\n" + kEnd, "line 2: the byte at 16'1003 is 16'05, line 1 gave 16'04"}));

}  // namespace
}  // namespace vorndis
