"""The reading aid on a hand-made flow listing (run by CTest)."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import reading_aid  # noqa: E402


def listing(*lines):
    return "".join(line + "\r\n" for line in lines)


class ReadingAidTest(unittest.TestCase):
    def test_each_finding_once(self):
        text = listing(
            "4000\t2608\t\t\tJUMP,NE\tR8^A_400A",  # a branch into data
            "4002\t8E400E\t\t\tMOVE\t#I16^I_400E,IX",  # a handler put in a RAM vector...
            "4005\tBF0100\t\t\tMOVE\tIX,16^V_100",
            "4008\tAD9F4010\t\tCALL\t{16^V_4010}",  # a pointer inside an instruction
            "400C\t39\t\t\tRET",
            "\t\t\tA_400A:",
            "400A\t1234\t\t\t.8\t16'12,16'34",
            "400E\t5678\t\t\t.8\t16'56,16'78",
            "4010\t8601\t\t\tMOVE\t#I_1,A",
            "4012\t4F4B\t\t\t.ASCII\t\"O<16'CB>\"",  # keyword records: the second shown as bytes
            "4014\t4000\t\t\t.16\tA_4000",
            "4016\t4F4B\t\t\t.ASCII\t\"O<16'CB>\"",
            "4018\t400C\t\t\t.8\t16'40,16'C")
        text = text.replace("4012\t4F4B", "4012\t4FCB").replace("4016\t4F4B", "4016\t4FCB")
        self.assertEqual([line.split("  #")[0] for line in reading_aid.proposals(text)],
                         ["entry $4000", "entry $400A", "entry $400E", "pointers $4010-$4011",
                          "pointers $4018-$4019"])

    def test_nothing_for_a_fill_or_a_plain_listing(self):
        text = listing("E000\t8EE005\t\t\tMOVE\t#I16^I_E005,IX", "E003\tBF0100\t\t\tMOVE\tIX,16^V_100",
                       "E006\t39\t\t\tRET", "E005\tFFFF\t\t\t.FILL.8\t16'2,16'FF",
                       "FFFE\tE000\t\t\t.16\tA_E000")
        self.assertEqual(reading_aid.proposals(text), [])


if __name__ == "__main__":
    unittest.main()
