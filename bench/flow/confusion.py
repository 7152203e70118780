#!/usr/bin/env python3
"""Where a candidate byte map goes wrong: counts by (true class, candidate class)
and the first wrong runs.    confusion.py TRUTH.MAP CANDIDATE.MAP [RUNS]"""

import collections
import sys

import score


def main(argv):
    base, truth = score.read_map(score.read_text(argv[1]))
    _, candidate = score.read_map(score.read_text(argv[2]))
    runs = int(argv[3]) if len(argv) > 3 else 10
    truth_starts, candidate_starts = score.instruction_starts(truth), score.instruction_starts(candidate)
    counts, wrong = collections.Counter(), []
    for k, kind in enumerate(truth):
        other = candidate[k] if k < len(candidate) else "?"
        if kind in score.CODE:
            ok = other in score.CODE and truth_starts[k] == candidate_starts[k] != -1
        else:
            ok = other in score.DATA
        if not ok:
            counts[(kind.upper(), other.upper())] += 1
            wrong.append(k)
    for (kind, other), count in counts.most_common():
        print(f"true {kind} taken as {other}: {count}")
    start = None
    shown = 0
    for i, k in enumerate(wrong):
        if start is None:
            start = k
        if i + 1 == len(wrong) or wrong[i + 1] != k + 1:
            if shown < runs:
                print(f"{base + start:04X}-{base + k:04X} true {truth[start:k + 1][:40]} got {candidate[start:k + 1][:40]}")
            shown += 1
            start = None
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
