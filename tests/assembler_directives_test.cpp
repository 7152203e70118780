// The directives, names, comments, the location counter and the listing
// check, each on a small text.
#include <gtest/gtest.h>

#include "assembler_support.h"

namespace vorndis {
namespace {

using Bytes = std::vector<std::uint8_t>;

AssembledImage AssembleText(const std::string& text) { return Assemble(text, "TEST.ASM"); }

struct DataCase {
  const char* text;
  Bytes bytes;
};

TEST(AssemblerDirectives, DataLines) {
  const DataCase cases[] = {
      {"\t.8\t16'41,\"B\",10'67,3,-1", {0x41, 0x42, 67, 3, 0xFF}},
      {"\t.8\t16'D,16'A,\"A\",\"<\",\",\",\";\"", {0x0D, 0x0A, 0x41, 0x3C, 0x2C, 0x3B}},
      {"\t.16\t1,16'1234,NAME\nNAME\t=\t16'BEEF", {0x00, 0x01, 0x12, 0x34, 0xBE, 0xEF}},
      {"\t.FILL.8\t16'3,16'0", {0, 0, 0}},
      {"\t.FILL.8\t16'2,\"x\"", {'x', 'x'}},
      {"\t.ASCII\t\"TART<16'D>\"", {'T', 'A', 'R', 'T', 0x0D}},
      {"\t.ASCII\t\"HELP 1;S\"", {'H', 'E', 'L', 'P', ' ', '1', ';', 'S'}},
      {"\t.ASCII\t\"A<16'22><16'3C>\"", {'A', '"', '<'}},
      {"\t.BASE\t16'10\n\t.8\t10,1F", {0x10, 0x1F}},
  };
  for (const DataCase& data : cases) {
    SCOPED_TRACE(data.text);
    const AssembledImage image = AssembleText(std::string("\t.LOC\t16'100\n") + data.text + "\n");
    EXPECT_EQ(image.origin, 0x100U);
    EXPECT_EQ(image.bytes, data.bytes);
  }
}

TEST(AssemblerDirectives, HeaderLinesCommentsAndLineEnds) {
  const std::string text =
      "; M6809 VORN DISASSEMBLER   1.0   3-II-1994\r\n\r\n\t.TITLE\tDEMO.ASM\r\n\t.PROC\tM6809\r\n"
      "\t.BASE\t10'10\r\n\r\n\t.LOC\t16'1000\r\n\r\n\tNOP\t; a comment\r\n  NOP   \r\n";
  const AssembledImage image = AssembleText(text);
  EXPECT_EQ(image.origin, 0x1000U);
  EXPECT_EQ(image.bytes, (Bytes{0x12, 0x12}));
}

// The shapes vorndis writes (TABs between the fields) and the same lines
// spaced otherwise are one text.
TEST(AssemblerDirectives, FieldsSpacedAnyWay) {
  const Bytes expected{0x86, 0x01, 0x26, 0xFC, 0x05, 0x41, 0x12, 0x12, 0x39};
  const char* const texts[] = {
      "\t.LOC\t16'10\nL:\tMOVE\t#1,A\t; c\n\tJUMP,NE\tR8^L\nX\t=\t16'5\n\t.8\tX,\"A\"\n"
      "M:\nN:\tNOP\n\tNOP\t\t; d;e\n\tRET\n",
      "\t.LOC\t16'10\r\nL:\tMOVE\t#1,A\t; c\r\n\tJUMP,NE\tR8^L\r\nX\t=\t16'5\r\n\t.8\tX,\"A\"\r\n"
      "M:\r\nN:\tNOP\r\n\tNOP\t\t; d;e\r\n\tRET\r\n",
      " .LOC 16'10\nL: MOVE #1,A ;c\n JUMP,NE R8^L \nX = 16'5\n .8 X , \"A\" \nM: \nN:  NOP\t\n NOP ; d;e \n\tRET\t\n",
      "\t.LOC\t16'10\nL:\t\tMOVE\t\t#1,A;c\n\tJUMP,NE\tR8^L\t\r\nX=16'5\n\t.8\tX,\"A\";\nM:\t\nN:\tNOP\r\r\n\tNOP;d;"
      "e\n\tRET \n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const AssembledImage image = AssembleText(text);
    EXPECT_EQ(image.origin, 0x10U);
    EXPECT_EQ(image.bytes, expected);
  }
}

TEST(AssemblerDirectives, ALastLineWithoutLineEnd) {
  const DataCase cases[] = {
      {"\t.LOC\t16'10\n\tNOP", {0x12}},
      {"\t.LOC\t16'10\r\n\tNOP\r\n\tNOP", {0x12, 0x12}},
      {"\t.LOC\t16'10\n\tJUMP\tR8^LAST\nLAST:\tNOP", {0x20, 0x00, 0x12}},
      {"\t.LOC\t16'10\n\t.8\tVALUE\nVALUE\t=\t16'7", {0x07}},
      {"\t.LOC\t16'10", {}},
  };
  for (const DataCase& data : cases) {
    SCOPED_TRACE(data.text);
    EXPECT_EQ(AssembleText(data.text).bytes, data.bytes);
    EXPECT_EQ(AssembleText(std::string(data.text) + "\n").bytes, data.bytes);
  }
}

TEST(AssemblerDirectives, AddressesAndCountsInEachNotation) {
  const char* const locations[] = {
      "\t.LOC\t16'100\n",
      "\t.LOC\t16'00000100\n",
      "\t.LOC\t256\n",
      "\t.LOC\t10'256\n",
      "\t.BASE\t16'10\n\t.LOC\t100\n",
      "\t.BASE\t2'1000\n\t.LOC\t400\n",
      "\t.LOC\t16'F0\n\t.BLK.8\t16\n",
      "\t.BASE\t16'10\n\t.LOC\t16'F0\n\t.BLK.16\t8\n",
      "START\t=\t16'100\n\t.LOC\tSTART\n",
  };
  for (const char* location : locations) {
    SCOPED_TRACE(location);
    EXPECT_EQ(AssembleText(std::string(location) + "\t.8\t1\n").origin, 0x100U);
  }
}

TEST(AssemblerDirectives, ReservationsPlaceNothing) {
  const AssembledImage image = AssembleText("\t.LOC\t16'100\n\t.8\t1\n\t.BLK.8\t2\n\t.BLK.16\t1\n\t.8\t2\n");
  EXPECT_EQ(image.bytes, (Bytes{1, 0, 0, 0, 0, 2}));
  EXPECT_EQ(image.placed, (std::vector<bool>{true, false, false, false, false, true}));
}

TEST(AssemblerDirectives, NothingIsReadAfterEnd) {
  const AssembledImage image = AssembleText("\t.LOC\t16'10\n\tNOP\n\t.END\nLines/Symbols: 1/0\nanything at all\n");
  EXPECT_EQ(image.bytes, Bytes{0x12});
}

TEST(AssemblerDirectives, LabelsDefinitionsAndForwardReferences) {
  const std::string text =
      "\t.LOC\t16'2000\n"
      "A_2000:\n"
      "\tJUMP\tR8^A_2004\n"
      "\tCALL\t16^A_2000\n"  // not a branch: extended
      "A_2004:\tMOVE\t#I_41,A\n"
      "\tMOVE\t16^V_C000,B\n"
      "I_41\t=\t16'41\n"
      "ALIAS\t=\tI_41\n"
      "\tMOVE\t#ALIAS,A\n"
      "\t.LOC\t16'C000\n"
      "V_C000:\t.BLK.8\t1\n"
      "\t.LOC\t16'C000\n"
      "V_C000:\t.BLK.16\t1\n";  // the same name for a word access: the same value
  const AssembledImage image = AssembleText(text);
  EXPECT_EQ(image.bytes, (Bytes{0x20, 0x03, 0xBD, 0x20, 0x00, 0x86, 0x41, 0xF6, 0xC0, 0x00, 0x86, 0x41}));
}

// Each definition waits for the next, and the last for a label at the end.
TEST(AssemblerDirectives, ChainsOfDefinitionsForwardAndBackward) {
  const std::string text =
      "\t.LOC\t16'3000\n\t.16\tN0,M2\n"
      "N0\t=\tN1\nN1\t=\tN2\nN2\t=\tLAST\n"
      "M0\t=\t16'77\nM1\t=\tM0\nM2\t=\tM1\n"
      "LAST:\n";
  EXPECT_EQ(AssembleText(text).bytes, (Bytes{0x30, 0x04, 0x00, 0x77}));
}

TEST(AssemblerDirectives, CounterRunsOnPastFFFF) {
  const AssembledImage image =
      AssembleText("\t.LOC\t16'FFFE\n\t.8\t1,2\nWRAPPED:\n\t.8\t3\n\tJUMP\tR8^WRAPPED\n\t.16\tWRAPPED\n");
  EXPECT_EQ(image.origin, 0xFFFEU);
  EXPECT_EQ(image.bytes, (Bytes{1, 2, 3, 0x20, 0xFD, 0x00, 0x00}));
  ASSERT_EQ(image.lines.size(), 4U);
  EXPECT_EQ(image.lines[1].counter, 0x10000U);
}

TEST(AssemblerDirectives, LocationMovesBackOverPlacedBytes) {
  // The definitions section points back into the code: reservations only.
  const AssembledImage image =
      AssembleText("\t.LOC\t16'10\n\tNOP\n\tNOP\n\t.LOC\t16'10\nV_10:\t.BLK.16\t1\n\t.LOC\t16'11\n\tNOP\n");
  EXPECT_EQ(image.bytes, (Bytes{0x12, 0x12}));
}

// A listing's columns are checked against the line, and choose among the
// encodings that the text stands for.
TEST(AssemblerDirectives, ListingColumnsChooseTheEncoding) {
  const DataCase cases[] = {
      {"1000\t2006\t\t\tJUMP\tR8^16'1008", {0x20, 0x06}},
      {"1000\t6EAC05\t\tJUMP\tR8^16'1008", {0x6E, 0xAC, 0x05}},
      {"1000\tAD8D0004\t\tCALL\tR16^16'1008", {0xAD, 0x8D, 0x00, 0x04}},
      {"1000\tA6EC05\t\tMOVE\tR8^16'1008,A", {0xA6, 0xEC, 0x05}},
      {"1000\tA68E\t\t\tMOVE\t{IX}+?,A", {0xA6, 0x8E}},
      {"1000\tA6FF\t\t\tMOVE\t{{SS}+?},A", {0xA6, 0xFF}},
      {"1000\t1FC8\t\t\tMOVE\tR_?,A", {0x1F, 0xC8}},
      {"1000\t100A100F1000303D\t.8\t16'10,16'A,16'10,16'F,16'10,16'0,\"0\",\"=\"",
       {0x10, 0x0A, 0x10, 0x0F, 0x10, 0x00, 0x30, 0x3D}},
      // The image ended inside the instruction: only the bytes shown.
      {"1000\t86\t\t\tMOVE\t#16'0,A", {0x86}},
      {"1000\t1612\t\t\tJUMP\tR16^APC+16'1203 ; 16'2202", {0x16, 0x12}},
      {"1000\t20\t\t\tJUMP\tR8^16'1001", {0x20}},
  };
  for (const DataCase& listing : cases) {
    SCOPED_TRACE(listing.text);
    const AssembledImage image = AssembleText(std::string("\t\t\t\t.LOC\t16'1000\n") + listing.text + "\n");
    EXPECT_EQ(image.bytes, listing.bytes);
  }
}

TEST(AssemblerDirectives, OnePassBranchCutOffByTheImageEnd) {
  // The decoder read the missing displacement as 0 and counted the target
  // from the opcode's end: the target falls one short of the distance.
  const AssembledImage image = AssembleText("\t.LOC\t16'FFF\n\tJUMP\tR8^APC+16'02 ; 16'1000\n");
  EXPECT_EQ(image.bytes, Bytes{0x20});
}

// JUMP R8^ is a BRA or a JMP through the program counter, one byte longer;
// a label line that follows says which.
TEST(AssemblerDirectives, LabelLinesSettleTheLengthOfAJump) {
  EXPECT_EQ(AssembleText("\t.LOC\t16'3000\n\tJUMP\tR8^A_3003\nA_3003:\n\tNOP\n").bytes,
            (Bytes{0x6E, 0x8C, 0x00, 0x12}));
  EXPECT_EQ(AssembleText("\t.LOC\t16'3000\n\tJUMP\tR8^A_3002\nA_3002:\n\tNOP\n").bytes, (Bytes{0x20, 0x00, 0x12}));
  // Without a label line behind it, the branch.
  EXPECT_EQ(AssembleText("\t.LOC\t16'3000\n\tCALL\tR16^A_3010\n\tNOP\n\t.LOC\t16'3010\nA_3010:\n").bytes,
            (Bytes{0x17, 0x00, 0x0D, 0x12}));
}

TEST(AssemblerListing, WritesTheVorndisLayout) {
  const std::string text =
      "; title\n\n\t.LOC\t16'1000\nSTART:\n\tMOVE\t#I16^16'1F00,SS\n\tNOP\n"
      "\t.8\t1,2,3,4,5,6,7,8\n\t.8\t1,2,3,4\nX\t=\t5\n";
  const std::string expected =
      "\t\t\t; title\n\n\t\t\t\t.LOC\t16'1000\n\t\t\tSTART:\n"
      "1000\t10CE1F00\t\tMOVE\t#I16^16'1F00,SS\n1004\t12\t\t\tNOP\n"
      "1005\t0102030405060708\t.8\t1,2,3,4,5,6,7,8\n"
      "100D\t01020304\t\t.8\t1,2,3,4\n\t\t\tX\t=\t5\n";
  EXPECT_EQ(ListingText(text, AssembleText(text)), expected);
  // A listing is written again as it stands, with CR LF kept.
  std::string crlf;
  for (const char c : expected) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(ListingText(crlf, AssembleText(crlf)), crlf);
}

TEST(AssemblerListing, IsWhatVorndisWrites) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> image(300);
  for (std::uint8_t& b : image) b = static_cast<std::uint8_t>(random());
  image.back() = 0x12;  // no instruction cut off at the end
  const std::string plain = testing::Disassemble(image, 0x8000, testing::Mode::areas, false);
  std::string listing = ListingText(plain, AssembleText(plain));
  listing.replace(listing.find("TEST.ASM"), 8, "TEST.LST");
  const std::string expected = testing::Disassemble(image, 0x8000, testing::Mode::areas, true);
  // The lines whose bytes the text does not keep show the canonical bytes.
  const std::vector<std::string> a = testing::SplitLines(listing);
  const std::vector<std::string> b = testing::SplitLines(expected);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    testing::ListingLine line;
    if (a[i] != b[i]) {
      ASSERT_TRUE(testing::ReadListingLine(b[i], line)) << b[i];
      EXPECT_NE(testing::LostBytes(line, false), nullptr) << b[i];
    }
  }
}

}  // namespace
}  // namespace vorndis
