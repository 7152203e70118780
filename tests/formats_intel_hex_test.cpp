// The Intel HEX reader: records into an image with its fill mask, and every
// bad record named by its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/formats.h"

namespace vorndis {
namespace {

// Feeds short record texts to ReadIntelHex and compares the returned image: load address, bytes,
// record mask, start address and warnings. The accepted forms come first, then a parameterised
// suite in which a damaged text must throw a RecordError with exactly the given message. Texts are
// mostly joined from data records and this end record, whose place decides the line number a
// message gives.
constexpr const char* kEnd = ":00000001FF\n";

// One mark stands for one image byte: 'r' gives true, a byte from a record; any other character,
// here 'f', gives false, a fill byte.
std::vector<bool> Mask(const std::string& marks) {
  std::vector<bool> mask;
  for (const char c : marks) mask.push_back(c == 'r');
  return mask;
}

TEST(IntelHex, GapsBetweenRecordsAreFilledAndMarked) {
  // Four bytes at 0x1000 and two at 0x1008 leave 0x1004 to 0x1007 without data, so the image has 4
  // + 4 + 2 = 10 bytes and starts at the lowest record address.
  const std::string text = std::string(":0410000001020304E2\n:02100800AABB81\n") + kEnd;
  const LoadedImage image = ReadIntelHex(text, 0x00);
  EXPECT_EQ(image.loadAddress, 0x1000U);
  EXPECT_EQ(image.bytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 0, 0, 0, 0, 0xAA, 0xBB}));
  EXPECT_EQ(image.fromRecord, Mask("rrrrffffrr"));
  EXPECT_FALSE(image.startAddress.has_value());
  EXPECT_EQ(ReadIntelHex(text).bytes[5], 0xFF);  // the default fill
}

TEST(IntelHex, RecordsInAnyOrderAndAgreeingOverlaps) {
  // The highest record comes first, and the one at 0x1002 gives 3 and 4, the same values the last
  // record gives there. Overlaps are accepted only while the values agree; the fault table has the
  // case where they differ.
  const std::string text = std::string(":02100800AABB81\n:021002000304E5\n:0410000001020304E2\n") + kEnd;
  const LoadedImage image = ReadIntelHex(text, 0xEE);
  EXPECT_EQ(image.loadAddress, 0x1000U);
  EXPECT_EQ(image.bytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE, 0xAA, 0xBB}));
}

// A type 02 record gives a segment that counts 16 bytes a step, 0x0100 * 16 + 0x0010 = 0x1010; a
// type 04 record gives the upper 16 bits of the address, so 0 leaves 0x0010 as it is.
TEST(IntelHex, ExtendedAddressRecordsMoveTheData) {
  // Segment 16'0100 puts offset 16'0010 at 16'1010; linear page 0 is the 6809's.
  EXPECT_EQ(ReadIntelHex(std::string(":020000020100FB\n:01001000559A\n") + kEnd).loadAddress, 0x1010U);
  EXPECT_EQ(ReadIntelHex(std::string(":020000040000FA\n:01001000559A\n") + kEnd).loadAddress, 0x0010U);
}

TEST(IntelHex, StartAddressRecordsAreKept) {
  // The start address records need a data record beside them, because a file that gives no byte is
  // an error.
  const std::string data = ":01001000559A\n";
  // Type 05 holds the address as one 32-bit number, type 03 as a segment and an offset that must
  // be combined.
  EXPECT_EQ(ReadIntelHex(data + ":040000050000E00017\n" + kEnd).startAddress, 0xE000U);
  EXPECT_EQ(ReadIntelHex(data + ":040000030E000010DB\n" + kEnd).startAddress, 0xE010U);  // 16'E00 * 16 + 16'10
}

TEST(IntelHex, LineEndsCaseAndEmptyLines) {
  const LoadedImage image = ReadIntelHex("\r\n:02100800aabb81\r\n\n:00000001FF\n\n\n");
  EXPECT_EQ(image.bytes, (std::vector<std::uint8_t>{0xAA, 0xBB}));
  EXPECT_EQ(ReadIntelHex(":02100800AABB81\n:00000001FF").bytes.size(), 2U);  // no LF after the end record
}

TEST(IntelHex, FilesAsEditorsAndTransfersLeaveThem) {
  const std::vector<std::uint8_t> bytes{0xAA, 0xBB};
  // A byte-order mark in front, a Ctrl-Z behind the end record and CR alone as line end are
  // accepted without a warning. The CR works here because the text has no LF; in the fault table a
  // CR inside a line that LF ends is an error.
  for (const std::string& text :
       {std::string("\xEF\xBB\xBF:02100800AABB81\n:00000001FF\n"),
        std::string(":02100800AABB81\r\n:00000001FF\r\n\x1A"), std::string(":02100800AABB81\r:00000001FF\r")}) {
    const LoadedImage image = ReadIntelHex(text);
    EXPECT_EQ(image.bytes, bytes) << text;
    EXPECT_TRUE(image.warnings.empty()) << text;
  }
  // A file cut off before its end record is read, with a warning.
  const LoadedImage cut = ReadIntelHex(":0410000001020304E2\n");
  EXPECT_EQ(cut.bytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(cut.warnings,
            std::vector<std::string>{"the file ends without its end-of-file record; read as far as it goes"});
}

// One byte at 0xFFFF still fits; the fault table has the two-byte record at the same address,
// which runs to 0x10000.
TEST(IntelHex, TheLastAddressIsFFFF) {
  const LoadedImage image = ReadIntelHex(std::string(":01FFFF0011F0\n") + kEnd);
  EXPECT_EQ(image.loadAddress, 0xFFFFU);
  EXPECT_EQ(image.bytes.size(), 1U);
}

// Faults of a single record begin with "line N: "; faults of the file as a whole, such as an empty
// one, name no line.
struct BadFile {
  std::string text;
  std::string message;  // what() in full
};

class IntelHexFault : public ::testing::TestWithParam<BadFile> {};

TEST_P(IntelHexFault, IsAnErrorNamingTheLineAndCause) {
  try {
    ReadIntelHex(GetParam().text);
    // Reached only when the reader throws nothing. An exception of another type is not caught
    // below, and GoogleTest then reports the test as failed.
    FAIL() << "no error";
  } catch (const RecordError& error) {
    EXPECT_EQ(error.what(), GetParam().message);
  }
}

// The checksum makes the record's bytes add up to 0 modulo 256: 04 + 10 + 00 + 00 + 01 + 02 + 03 +
// 04 is 0x1E, and 0x100 - 0x1E = 0xE2.
const std::string kData = ":0410000001020304E2\n";

// Lines and columns count from 1, empty lines included, and the ':' is column 1, which puts the
// 'G' at column 12. Some texts break two rules and so fix the order of the checks: with length
// byte 05 the checksum E2 is wrong too, but the length is what gets reported. A second start
// address record is refused even when it repeats the first.
INSTANTIATE_TEST_SUITE_P(
    Files, IntelHexFault,
    ::testing::Values(BadFile{"", "the file is empty"}, BadFile{"\n\r\n", "no data record gives a byte"},
                      BadFile{kEnd, "no data record gives a byte"},
                      BadFile{std::string(":00100000F0\n") + kEnd, "no data record gives a byte"},
                      BadFile{kData + kEnd + kData, "line 3: text after the end-of-file record"},
                      BadFile{kData + "\n0410000001020304E2\n" + kEnd, "line 3: the line does not begin with ':'"},
                      BadFile{":0410000001020304E3\n", "line 1: checksum is 16'E3, the record's bytes give 16'E2"},
                      BadFile{":0510000001020304E2\n", "line 1: the length byte says 5 bytes, the record has 4"},
                      BadFile{":0410000001020304E2FF\n", "line 1: the length byte says 4 bytes, the record has 5"},
                      BadFile{":0410000001020304E\n", "line 1: an odd number of hexadecimal digits"},
                      BadFile{":0410000001G20304E2\n", "line 1: 'G' at column 12 is not a hexadecimal digit"},
                      BadFile{":0410000001020304E2 \n", "line 1: ' ' at column 20 is not a hexadecimal digit"},
                      BadFile{":04100000\x01", "line 1: character 16'01 at column 10 is not a hexadecimal digit"},
                      BadFile{":0410000001020304E2\r:00000001FF\n", "line 1: a CR that does not end the line"},
                      BadFile{":000001FF\n", "line 1: a record too short for its length, address, type and checksum"},
                      BadFile{":00000006FA\n", "line 1: record type 16'06 is not one of Intel HEX"},
                      BadFile{":0100000100FE\n", "line 1: a record of type 16'01 has 0 data bytes, this one 1"},
                      BadFile{":0100000400FB\n", "line 1: a record of type 16'04 has 2 data bytes, this one 1"},
                      BadFile{std::string(":02FFFF001122CD\n") + kEnd,
                              "line 1: the record runs to 16'10000, past the highest address 16'FFFF"},
                      BadFile{std::string(":020000040001F9\n:01001000559A\n") + kEnd,
                              "line 2: the record's address 16'10010 is above the highest address 16'FFFF"},
                      BadFile{std::string(":0400000500010000F6\n:01001000559A\n") + kEnd,
                              "line 1: the start address 16'10000 is above the highest address 16'FFFF"},
                      BadFile{std::string(":040000050000E00017\n:040000050000E00017\n") + kEnd,
                              "line 2: a second start address record"},
                      BadFile{kData + ":021002000305E4\n" + kEnd,
                              "line 2: the byte at 16'1003 is 16'05, line 1 gave 16'04"}));

TEST(IntelHex, TheErrorKeepsLineAndCauseApart) {
  try {
    ReadIntelHex(kData + kEnd + "x");
    FAIL() << "no error";
  } catch (const RecordError& error) {
    EXPECT_EQ(error.line(), 3U);
    EXPECT_EQ(error.cause(), "text after the end-of-file record");
  }
}

}  // namespace
}  // namespace vorndis
