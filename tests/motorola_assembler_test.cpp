// The Motorola reader: the forms people write by hand, the shortest form
// without a forcing mark, the direct page of SETDP, and its faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/motorola_output.h"
#include "motorola/instruction_text.h"
#include "motorola/motorola_assembler.h"
#include "motorola/notation.h"

namespace vorndis {
namespace {

// Checks the Motorola reader and writer against tables of literal source text and the exact bytes
// it stands for. Reader rows run from source to bytes, or to the start of an error message, and
// further tests cover how the notation is told from the text. Writer rows run from bytes to text,
// and that text goes back through this helper to show that the bytes return. The source name given
// to the reader is the prefix of its messages, as in "t.s:2:".
std::vector<std::uint8_t> Bytes(const std::string& source) { return motorola::AssembleMotorola(source, "t.s").bytes; }

// A row without ORG assembles from address 0, so its expected addresses count from there: after
// the three bytes of FCB 1,$FF,'a the "*" in FDB is 0003, the start of that statement and not the
// place of its own operand.
struct FormCase {
  const char* source;
  std::vector<std::uint8_t> bytes;
};

TEST(MotorolaAssembler, HandWrittenForms) {
  // PCR operands name a target and PC operands a plain offset: LEAX 5,PCR is three bytes long, so
  // it stores 5 - 3 = 02, while LEAX 5,PC stores 05. Offsets take the smallest size that holds
  // them: -16,U fits five bits (50), -17,S needs a byte (EF). FWD, defined after its use, still
  // gets the short form. RMB at the start leaves no bytes in the result, hence the single 01.
  const FormCase cases[] = {
      {"\tLDA\t#$41\n", {0x86, 0x41}},
      {" lda #'A\n", {0x86, 0x41}},
      {" LDA #'A'\n", {0x86, 0x41}},
      {"\tLDA\t#%0101\n", {0x86, 0x05}},
      {"\tLDA\t#@17\n", {0x86, 0x0F}},
      {"\tLDA\t#0x1F\n", {0x86, 0x1F}},
      {"\tLDA\t#(2+3)*4-10/2\n", {0x86, 0x0F}},
      {"\tLDA\t$20\n", {0x96, 0x20}},
      {"\tLDA\t>$20\n", {0xB6, 0x00, 0x20}},
      {"\tLDA\t<$1020\n", {0x96, 0x20}},
      {"\tLDA\t$1020\n", {0xB6, 0x10, 0x20}},
      {"\tSETDP\t$10\n\tLDA\t$1020\n", {0x96, 0x20}},
      {"\tSTD\t>$0012\n", {0xFD, 0x00, 0x12}},
      {"\tJSR\t[$FFFE]\n", {0xAD, 0x9F, 0xFF, 0xFE}},
      {"\tLDA\t,X\n", {0xA6, 0x84}},
      {"\tLDA\t0,X\n", {0xA6, 0x84}},
      {"\tLDA\t<<0,X\n", {0xA6, 0x00}},
      {"\tLDA\t<0,X\n", {0xA6, 0x88, 0x00}},
      {"\tLDA\t>0,X\n", {0xA6, 0x89, 0x00, 0x00}},
      {"\tLDA\t5,Y\n", {0xA6, 0x25}},
      {"\tLDA\t-16,U\n", {0xA6, 0x50}},
      {"\tLDA\t-17,S\n", {0xA6, 0xE8, 0xEF}},
      {"\tLDA\t<5,X\n", {0xA6, 0x88, 0x05}},
      {"\tLDA\t>5,X\n", {0xA6, 0x89, 0x00, 0x05}},
      {"\tLDA\t1000,X\n", {0xA6, 0x89, 0x03, 0xE8}},
      {"\tLDA\t[5,Y]\n", {0xA6, 0xB8, 0x05}},
      {"\tLDA\t[,X++]\n", {0xA6, 0x91}},
      {"\tLDB\t[D,Y]\n", {0xE6, 0xBB}},
      {"\tLDA\t,X+\n\tLDA\t,--S\n", {0xA6, 0x80, 0xA6, 0xE3}},
      {"\tLDA\tA,X\n\tLDB\tB,U\n", {0xA6, 0x86, 0xE6, 0xC5}},
      {"\tLEAX\t5,PCR\n", {0x30, 0x8C, 0x02}},
      {"\tLEAX\t>*,PCR\n", {0x30, 0x8D, 0xFF, 0xFC}},
      {"\tLEAX\t5,PC\n", {0x30, 0x8C, 0x05}},
      {"\tPSHS\tD,X,PC\n", {0x34, 0x96}},
      {"\tPULU\tCC,A,S\n", {0x37, 0x43}},
      {"\tTFR\tA,DP\n\tEXG\tD,X\n", {0x1F, 0x8B, 0x1E, 0x01}},
      {"L\tBNE\tL\n", {0x26, 0xFE}},
      {"L:\tLBRA\tL\n", {0x16, 0xFF, 0xFD}},
      {"\tSWI2\n\tLSLA\n\tBHS\t*\n", {0x10, 0x3F, 0x48, 0x24, 0xFE}},
      {"\tFCB\t1,$FF,'a\n\tFDB\t$1234,*\n", {0x01, 0xFF, 0x61, 0x12, 0x34, 0x00, 0x03}},
      {"\tFCC\t/A;B C/\n", {'A', ';', 'B', ' ', 'C'}},
      {"\tZMB\t2\n\tFILL\t$E5,3\n", {0, 0, 0xE5, 0xE5, 0xE5}},
      {"\tRMB\t2\n\tFCB\t1\n", {0x01}},
      {"N\tEQU\t3\nM\tSET\t1\nM\tSET\tM+N\n\tLDA\t#M\n", {0x86, 0x04}},
      {"* comment\n; another\n\tNOP\tthe rest is a comment\n", {0x12}},
      {"\tLDA\tFWD,X\nFWD\tEQU\t4\n", {0xA6, 0x04}},
      {"\tLDA\tFWD\nFWD\tEQU\t$40\n", {0x96, 0x40}},
      {"\tNOP\n\tEND\n\tgarbage here\n", {0x12}},
  };
  for (const FormCase& c : cases) {
    // The catch turns a fault into a failure of this row alone, so the remaining rows still run.
    try {
      EXPECT_EQ(Bytes(c.source), c.bytes) << c.source;
    } catch (const AssemblyError& error) {
      ADD_FAILURE() << c.source << ": " << error.what();
    }
  }
}

TEST(MotorolaAssembler, OriginAndListing) {
  const AssembledImage image = motorola::AssembleMotorola("\tORG\t$1000\nSTART\tBRA\tSTART\n", "t.s");
  EXPECT_EQ(image.origin, 0x1000U);
  EXPECT_EQ(image.bytes, (std::vector<std::uint8_t>{0x20, 0xFE}));
  // The same program as a listing: address and byte columns stand before the statement. "*" is
  // 1000 and the branch ends at 1002, so the offset is -2, FE. The byte column must not add bytes
  // of its own.
  const std::string listing = "\t\t\t\tORG\t$1000\n1000\t20FE\t\t\tBRA\t*\n";
  EXPECT_EQ(motorola::AssembleMotorola(listing, "t.lst").bytes, (std::vector<std::uint8_t>{0x20, 0xFE}));
}

struct ErrorCase {
  const char* source;
  const char* message;
};

// A name defined later is fine as an operand but not in ORG, since LATER's own address depends on
// that origin. BRA at 0 would need $1000 - 2 = 4094, far above the 127 a short branch reaches.
TEST(MotorolaAssembler, FaultsNameTheLine) {
  const ErrorCase cases[] = {
      {"\tNOP\n\tFROB\t1\n", "t.s:2: unknown mnemonic \"FROB\""},
      {"\tMOVE\t#1,A\n", "t.s:1: unknown mnemonic \"MOVE\": this reads as the vorn notation; use --syntax vorn"},
      {"\tLDA\tNOWHERE\n", "t.s:1: undefined name NOWHERE"},
      {"L\tNOP\nL\tNOP\n", "t.s:2: name L defined twice, with another value"},
      {"\tBRA\t$1000\n", "t.s:1: branch target out of reach of BRA"},
      {"\tLDA\t#$100\n", "t.s:1: value 256 does not fit in a byte"},
      {"\tLDA\t[,X+]\n", "t.s:1: no indirect form of ,R+ and ,-R"},
      {"\tLDA\t<<20,X\n", "t.s:1: offset 20 does not fit in 5 bits"},
      {"\tSTA\t#1\n", "t.s:1: STA takes no immediate operand"},
      {"\tFCC\t/abc\n", "t.s:1: FCC needs its text between two equal delimiters"},
      {"\tPSHS\tQ\n", "t.s:1: no register Q in the list of PSHS"},
      {"\tLDA\t#1/0\n", "t.s:1: division by zero"},
      {"\tORG\tLATER\nLATER\tNOP\n", "t.s:1: undefined name LATER"},
      {"\t\t\t\tORG\t$1000\n1000\t8601\t\t\tLDA\t#2\n", "t.s:2: the byte column says 8601, the line assembles to 8602"},
  };
  for (const ErrorCase& c : cases) {
    try {
      motorola::AssembleMotorola(c.source, "t.s");
      // Reached only when nothing was thrown; it records the failure without throwing, so the
      // catch below does not run.
      ADD_FAILURE() << c.source << ": no fault";
    } catch (const AssemblyError& error) {
      // Only the start of the message is compared, cut to the expected length; extra text after it
      // passes, a shorter message fails.
      EXPECT_EQ(std::string(error.what()).substr(0, std::string(c.message).size()), c.message) << error.what();
    }
  }
}

TEST(MotorolaNotation, TheVornReaderNamesTheOtherNotation) {
  try {
    AssembleSource("\tLDA\t#1\n", "t.s", Syntax::vorn);
    ADD_FAILURE() << "no fault";
  } catch (const AssemblyError& error) {
    EXPECT_STREQ(error.what(),
                 "t.s:1: unknown mnemonic \"LDA\": this reads as the motorola notation; use --syntax motorola");
  }
  // The source that the vorn reader refuses assembles once the notation is chosen from the text.
  EXPECT_EQ(AssembleSource("\tLDA\t#1\n", "t.s", Syntax::automatic).bytes, (std::vector<std::uint8_t>{0x86, 0x01}));
}

TEST(MotorolaNotation, ToldFromTheText) {
  using motorola::Notation;
  // A leading comment line does not keep the notation from being recognised.
  EXPECT_EQ(motorola::NotationOf("; comment\n\tLDA\t#1\n"), Notation::motorola);
  EXPECT_EQ(motorola::NotationOf("START\tORG\t$100\n"), Notation::motorola);
  EXPECT_EQ(motorola::NotationOf("\tMOVE\t#1,A\n"), Notation::vorn);
  EXPECT_EQ(motorola::NotationOf("\t.LOC\t16'100\n"), Notation::vorn);
  EXPECT_EQ(motorola::NotationOf("N\t=\t16'1\n"), Notation::vorn);
  EXPECT_EQ(motorola::NotationOf("\tNOP\n\tCLRA\n"), Notation::motorola);
}

// Bytes that an assembler would write shorter get the forcing mark; those
// that no text gives back are no statement.
struct WriteCase {
  std::vector<std::uint8_t> bytes;
  const char* text;  // mnemonic, TAB, operand; empty: the bytes are not kept
};

// Program-counter operands are written as targets: A6 8C 10 at 1000 ends at 1003, so its text says
// $1013. B6 00 20 needs ">" because $0020 alone would assemble to the two-byte direct form,
// whereas $1220 is extended anyway. A6 AC 10 has no text, since PCR assembles to post-byte 8C and
// the AC would be lost.
TEST(MotorolaWriter, ByteExactForms) {
  // No names are given, so operands come out as numbers.
  const motorola::NameValues names;
  const WriteCase cases[] = {
      {{0x86, 0x41}, "LDA\t#$41"},
      {{0x96, 0x20}, "LDA\t<$20"},
      {{0xB6, 0x00, 0x20}, "LDA\t>$0020"},
      {{0xB6, 0x12, 0x20}, "LDA\t$1220"},
      {{0xA6, 0x00}, "LDA\t<<$00,X"},
      {{0xA6, 0x25}, "LDA\t$05,Y"},
      {{0xA6, 0x88, 0x05}, "LDA\t<$05,X"},
      {{0xA6, 0x88, 0x40}, "LDA\t$40,X"},
      {{0xA6, 0x89, 0x00, 0x05}, "LDA\t>$0005,X"},
      {{0xA6, 0x89, 0xFF, 0xF0}, "LDA\t>-$0010,X"},
      {{0xA6, 0x98, 0x00}, "LDA\t[<$00,X]"},
      {{0xA6, 0x8C, 0x10}, "LDA\t$1013,PCR"},
      {{0xA6, 0x8D, 0x00, 0x10}, "LDA\t>$1014,PCR"},
      {{0xA6, 0x9F, 0xFF, 0xFE}, "LDA\t[$FFFE]"},
      {{0x34, 0x96}, "PSHS\tD,X,PC"},
      {{0x1F, 0x8B}, "TFR\tA,DP"},
      {{0x10, 0x26, 0x01, 0xFC}, "LBNE\t$1200"},
      {{0xA6, 0xAC, 0x10}, ""},  // register bits of a program-counter post-byte
      {{0xA6, 0x87}, ""},        // an undefined post-byte
      {{0x1F, 0x16}, ""},        // a register code that names no register
      {{0xB6, 0x12}, ""},        // cut off by the image's end
  };
  for (const WriteCase& c : cases) {
    const motorola::Statement statement = motorola::WriteStatement(c.bytes, 0x1000, "", names);
    // Mnemonic and operand count only when the statement keeps its bytes; otherwise the text is
    // empty, to match the rows with no expected text.
    const std::string text = statement.keepsBytes ? statement.mnemonic + "\t" + statement.operand : "";
    EXPECT_EQ(text, c.text);
    if (!statement.keepsBytes) continue;
    // The origin must equal the address given to the writer. Assembled at 0, LDA $1013,PCR would
    // need the offset 1010, which no longer fits the one-byte form.
    const std::vector<std::uint8_t> again = Bytes("\tORG\t$1000\n\t" + text + "\n");
    EXPECT_EQ(again, c.bytes) << text;
  }
}

}  // namespace
}  // namespace vorndis
