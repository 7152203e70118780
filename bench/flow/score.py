#!/usr/bin/env python3
"""Scores a listing or a byte map against the byte map of known classes.

    score.py TRUTH.MAP CANDIDATE [CANDIDATE ...]

A candidate is a listing as vorndis writes it (/L) or a byte map (it starts
with "# byte map"). Prints the share of the image's bytes classed right:
a data byte of the truth counts when the candidate calls it data of any
kind; a code byte counts when the candidate calls it code and the
instruction holding it starts where the truth's instruction starts.
A byte the candidate does not show counts as wrong.
"""

import re
import sys

CODE = "Cc"
DATA = "DWSFG"
MAP_HEADER = "# byte map"
LISTING_LINE = re.compile(r"^([0-9A-F]{4})\t([0-9A-F]*)\t")


def read_map(text):
    """Returns (base, classes) of a byte map text."""
    base, classes = 0, []
    for line in text.splitlines():
        if line.startswith("#"):
            match = re.search(r"base=([0-9A-Fa-f]+)", line)
            if match:
                base = int(match.group(1), 16)
            continue
        classes.append("".join(line.split()))
    return base, "".join(classes)


def read_listing(text, base, size):
    """The classes a listing gives the bytes from base on: code lines 'C'
    then 'c', data directives 'D'; bytes it does not show stay '?'. A data
    line of more than eight bytes (a text or a fill of the flow mode) shows
    its first eight: it runs up to the next line with an address."""
    classes = ["?"] * size
    lines = []
    for line in text.splitlines():
        match = LISTING_LINE.match(line)
        if not match:
            continue
        address, length = int(match.group(1), 16), len(match.group(2)) // 2
        fields = [field for field in line.split("\t")[2:] if field]
        if not fields or length == 0:
            continue
        lines.append((address, length, fields[0].startswith(".")))
    for number, (address, length, data) in enumerate(lines):
        if data and length == 8 and number + 1 < len(lines):
            length = max(length, (lines[number + 1][0] - address) & 0xFFFF)
        for k in range(length):
            offset = (address + k - base) & 0xFFFF
            if offset < size:
                classes[offset] = "D" if data else ("C" if k == 0 else "c")
    return "".join(classes)


def instruction_starts(classes):
    """For each byte, the offset of the instruction holding it, or -1."""
    starts, current = [], -1
    for offset, kind in enumerate(classes):
        if kind == "C":
            current = offset
        elif kind != "c":
            current = -1
        starts.append(current)
    return starts


def right_bytes(truth, candidate):
    truth_starts, candidate_starts = instruction_starts(truth), instruction_starts(candidate)
    right = 0
    for offset, kind in enumerate(truth):
        other = candidate[offset] if offset < len(candidate) else "?"
        if kind in CODE:
            right += other in CODE and truth_starts[offset] == candidate_starts[offset] != -1
        else:
            right += other in DATA
    return right


def score(truth_text, candidate_text):
    """The share of bytes classed right, 0 to 1."""
    base, truth = read_map(truth_text)
    if not truth:
        return 0.0
    if candidate_text.startswith(MAP_HEADER):
        candidate = read_map(candidate_text)[1]
    else:
        candidate = read_listing(candidate_text, base, len(truth))
    return right_bytes(truth, candidate) / len(truth)


def read_text(path):
    with open(path, encoding="latin-1", newline="") as handle:
        return handle.read()


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    truth = read_text(argv[1])
    for path in argv[2:]:
        print(f"{path}\t{100 * score(truth, read_text(path)):.2f} %")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
