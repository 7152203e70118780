"""The scorer on a hand-made byte map and listings (run by CTest)."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import score  # noqa: E402

# At 16'2000: LDA #1 (2 bytes), RTS, then a two-byte word table and three string bytes.
TRUTH = "# byte map base=2000 size=8\nCcCWWSSS\n"


def listing(*lines):
    header = "\t\t\t; title\r\n\r\n\t\t\t\t.LOC\t16'2000\r\n\r\n"
    return header + "".join(line + "\r\n" for line in lines)


class ScoreTest(unittest.TestCase):
    def test_exact_listing_scores_all(self):
        text = listing("2000\t8601\t\t\tMOVE\t#16'1,A", "2002\t39\t\t\tRET", "\t\t\tA_2003:",
                       "2003\t2005\t\t\t.8\t16'20,16'5", "2005\t414243\t\t\t.ASCII\t\"ABC\"")
        self.assertEqual(score.score(TRUTH, text), 1.0)

    def test_code_out_of_step_counts_wrong(self):
        # One byte data, then an instruction starting at 2001: its bytes are in the wrong instruction.
        text = listing("2000\t86\t\t\t.8\t16'86", "2001\t0139\t\t\tNEG\t[P]+16'39",
                       "2003\t2005414243\t\t.8\t16'20,16'5,\"A\",\"B\",\"C\"")
        self.assertEqual(score.score(TRUTH, text), 5 / 8)

    def test_data_taken_as_code_counts_wrong(self):
        text = listing("2000\t8601\t\t\tMOVE\t#16'1,A", "2002\t39\t\t\tRET", "2003\t200541\t\t\tJUMP\tR8^A_200A",
                       "2006\t4243\t\t\t.8\t\"B\",\"C\"")
        self.assertEqual(score.score(TRUTH, text), 5 / 8)

    def test_missing_bytes_count_wrong(self):
        self.assertEqual(score.score(TRUTH, listing("2000\t8601\t\t\tMOVE\t#16'1,A")), 2 / 8)

    def test_byte_map_candidate(self):
        self.assertEqual(score.score(TRUTH, "# byte map base=2000\nCcCDDDDD\n"), 1.0)
        self.assertEqual(score.score(TRUTH, "# byte map base=2000\nCCCDDDDD\n"), 7 / 8)
        self.assertEqual(score.score(TRUTH, "# byte map base=2000\nCcC\n"), 3 / 8)

    def test_listing_classes(self):
        text = listing("2000\t8601\t\t\tMOVE\t#16'1,A", "2002\t39\t\t\tRET")
        self.assertEqual(score.read_listing(text, 0x2000, 4), "CcC?")


if __name__ == "__main__":
    unittest.main()
