#!/usr/bin/env python3
"""Learns the model of real 6809 code that the flow analysis scores unreached
stretches with, from real programs and the byte maps of their listings, and
writes it as src/flow/code_model_table.h.

    learn_code_model.py --kinds build/instruction_kinds [--dir DIR] [--header FILE | --check]
                        [--leave-out NAME] [--model-out FILE]
    learn_code_model.py --kinds build/instruction_kinds --flowmap build/flowmap --leave-one-out

The model counts the kind of every instruction (its operation group and
addressing mode, as `InstructionKind` in src/flow/code_model.cpp gives it;
`instruction_kinds` prints them) in the programs' code, and the kind of what
their data decodes into when read as code (zero and FF fill left out: the
analysis never takes it as code), together with as many random bytes. Its
figures are log-ratios of the two, in sixteenths of a bit: for each kind,
and for each pair of groups one after the other on a straight path (how much
more the second follows the first in code than in data, beyond how often it
comes at all). Additive smoothing and bounds keep a kind seen a few times
from deciding alone.

--check writes nothing and fails when the committed header differs from what
the programs give. --leave-out learns without one program; --model-out
writes the figures as plain numbers, for `flowmap --model`.
--leave-one-out learns on all programs but one and scores that one with
`real_score.py`, for each in turn. Without the programs the script says so
and ends with success.
"""

import argparse
import math
import pathlib
import random
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
DEFAULT_DIR = ROOT.parent / "shared" / "real-programs"
DEFAULT_HEADER = ROOT / "src" / "flow" / "code_model_table.h"
sys.path.insert(0, str(HERE))

import real_score  # noqa: E402

GROUPS = 25  # OperationGroup, src/flow/code_model.h
MODES = 8  # AddressMode
KINDS = GROUPS * MODES
SCALE = 16  # units per bit (kModelScale)
KIND_SMOOTHING = 1.0  # added to every count of a kind
PAIR_PRIOR = 20.0  # weight of the group's own share in a pair's share
KIND_BOUND = 6.0  # bits
PAIR_BOUND = 3.0  # bits
RANDOM_BYTES = 65536
RANDOM_SEED = 6809
SHORTEST_FILL = 4  # as many equal zero or FF bytes make a fill


def decode(kinds_tool, image_bytes, start):
    """(kind, length, ends) for every offset of the image."""
    with tempfile.NamedTemporaryFile(suffix=".bin") as handle:
        handle.write(image_bytes)
        handle.flush()
        done = subprocess.run([kinds_tool, handle.name, f"{start:04X}"], capture_output=True, text=True, check=True)
    return [tuple(int(word) for word in line.split()) for line in done.stdout.splitlines()]


def fill_bytes(image):
    """Offsets inside runs of at least SHORTEST_FILL equal bytes 00 or FF."""
    fill, k = set(), 0
    while k < len(image):
        end = k
        while end < len(image) and image[end] == image[k]:
            end += 1
        if image[k] in (0x00, 0xFF) and end - k >= SHORTEST_FILL:
            fill.update(range(k, end))
        k = end
    return fill


class Counts:
    def __init__(self):
        self.kinds = [0] * KINDS
        self.pairs = [[0] * GROUPS for _ in range(GROUPS)]

    def add(self, other):
        self.kinds = [a + b for a, b in zip(self.kinds, other.kinds)]
        self.pairs = [[a + b for a, b in zip(row, other_row)] for row, other_row in zip(self.pairs, other.pairs)]


def count_program(decoded, starts, usable):
    """Counts the instructions at `starts` whose bytes are all `usable`, and
    the pairs where the next one starts right behind on a straight path."""
    counts = Counts()
    starts = set(starts)
    for offset in sorted(starts):
        kind, length, ends = decoded[offset]
        if kind < 0 or not all(k in usable for k in range(offset, offset + length)):
            continue
        counts.kinds[kind] += 1
        following = offset + length
        if ends or following not in starts or following >= len(decoded):
            continue
        next_kind, next_length, _ = decoded[following]
        if next_kind >= 0 and all(k in usable for k in range(following, following + next_length)):
            counts.pairs[kind // MODES][next_kind // MODES] += 1
    return counts


def program_counts(kinds_tool, folder, name, start):
    """(code counts, data counts) of one program."""
    image = (folder / f"{name}.bin").read_bytes()
    classes = (folder / f"{name}.map").read_text(encoding="latin-1").strip()
    decoded = decode(kinds_tool, image, start)
    code_bytes = {k for k, char in enumerate(classes) if char in "SC"}
    code = count_program(decoded, [k for k, char in enumerate(classes) if char == "S"], code_bytes)
    data_bytes = {k for k, char in enumerate(classes) if char == "D"} - fill_bytes(image)
    data = count_program(decoded, sorted(data_bytes), data_bytes)
    return code, data


def random_counts(kinds_tool):
    generator = random.Random(RANDOM_SEED)
    image = bytes(generator.randrange(256) for _ in range(RANDOM_BYTES))
    decoded = decode(kinds_tool, image, 0)
    return count_program(decoded, range(len(image)), set(range(len(image))))


def shares(counts, smoothing):
    total = sum(counts) + smoothing * len(counts)
    return [(count + smoothing) / total for count in counts]


def bounded(bits, bound):
    return max(-bound, min(bound, bits))


def kind_scores(code, data, noise):
    """Log-ratio of each kind in code against data and random bytes (an even mix)."""
    code_share = shares(code.kinds, KIND_SMOOTHING)
    data_share = [(a + b) / 2 for a, b in zip(shares(data.kinds, KIND_SMOOTHING), shares(noise.kinds, KIND_SMOOTHING))]
    seen = [a + b + c for a, b, c in zip(code.kinds, data.kinds, noise.kinds)]
    return [round(SCALE * bounded(math.log2(c / d), KIND_BOUND)) if count else 0
            for c, d, count in zip(code_share, data_share, seen)]


def association(pairs):
    """For each pair of groups: log2 of the share of the second behind the first over its share behind any."""
    column = [sum(row[b] for row in pairs) for b in range(GROUPS)]
    overall = shares(column, 1.0)
    result = []
    for row in pairs:
        total = sum(row)
        result.append([math.log2(((row[b] + PAIR_PRIOR * overall[b]) / (total + PAIR_PRIOR)) / overall[b])
                       for b in range(GROUPS)])
    return result


def pair_scores(code, data, noise):
    mixed = [[a + b for a, b in zip(row, other)] for row, other in zip(data.pairs, noise.pairs)]
    code_link, data_link = association(code.pairs), association(mixed)
    return [round(SCALE * bounded(code_link[a][b] - data_link[a][b], PAIR_BOUND))
            for a in range(GROUPS) for b in range(GROUPS)]


def learn(kinds_tool, folder, leave_out=()):
    code, data = Counts(), Counts()
    for name, start in real_score.read_manifest(folder).items():
        if name in leave_out:
            continue
        program_code, program_data = program_counts(kinds_tool, folder, name, start)
        code.add(program_code)
        data.add(program_data)
    noise = random_counts(kinds_tool)
    return kind_scores(code, data, noise), pair_scores(code, data, noise)


def header_text(kinds, pairs, names):
    def table(name, values, per_line):
        lines = [", ".join(str(value) for value in values[k:k + per_line]) for k in range(0, len(values), per_line)]
        body = ",\n    ".join(lines)
        return f"inline constexpr std::array<std::int16_t, {len(values)}> {name}{{\n    {body}}};\n"

    return ("// Generated by bench/flow/learn_code_model.py from the real programs\n"
            f"// {' '.join(names)}; do not edit.\n"
            "// Log-ratios of real code against data decoded as code, in sixteenths of a bit\n"
            "// (src/flow/code_model.h): one per instruction kind (group times the\n"
            "// addressing modes plus the mode), then one per pair of groups.\n"
            "#pragma once\n\n#include <array>\n#include <cstdint>\n\nnamespace vorndis::learned {\n\n"
            "// clang-format off\n" + table("kKindScores", kinds, MODES) + "\n" + table("kPairScores", pairs, GROUPS)
            + "// clang-format on\n\n}  // namespace vorndis::learned\n")


def leave_one_out(args, folder):
    programs = real_score.read_manifest(folder)
    print("| program | flow, learned without it | flow, learned from all | code as data | data as code | "
          "data as code / data |")
    print("|---|---|---|---|---|---|")
    without, with_all = [], []
    for name in programs:
        kinds, pairs = learn(args.kinds, folder, leave_out=(name,))
        with tempfile.NamedTemporaryFile("w", suffix=".model") as model:
            model.write(" ".join(str(value) for value in kinds + pairs) + "\n")
            model.flush()
            rows = score_one(args.flowmap, folder, name, programs[name], model.name)
        rows_all = score_one(args.flowmap, folder, name, programs[name], None)
        for (label, right, known, code_as_data, data_as_code, data), row_all in zip(rows, rows_all):
            print(f"| {label} | {real_score.percent(right, known):.1f} % | "
                  f"{real_score.percent(row_all[1], row_all[2]):.1f} % | {code_as_data} | {data_as_code} | "
                  f"{real_score.percent(data_as_code, data):.2f} % |")
        without.append(real_score.percent(rows[0][1], rows[0][2]))
        with_all.append(real_score.percent(rows_all[0][1], rows_all[0][2]))
    print(f"| mean | {sum(without) / len(without):.1f} % | {sum(with_all) / len(with_all):.1f} % | | | |")
    print(f"| lowest | {min(without):.1f} % | {min(with_all):.1f} % | | | |")


def score_one(flowmap, folder, name, start, model):
    truth = real_score.truth_classes((folder / f"{name}.map").read_text(encoding="latin-1"))
    flow = real_score.run_flowmap(str(pathlib.Path(flowmap).resolve()), folder / f"{name}.bin", start, [], model)
    parts = [(name, 0, None)]
    if name in real_score.PROGRAM_PARTS:
        first, last = real_score.PROGRAM_PARTS[name]
        parts.append((f"{name} {first:04X}-{last:04X}", first - start, last - start))
    return [(label, *real_score.tally(truth, flow, first, last)) for label, first, last in parts]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kinds", required=True, help="the instruction_kinds program")
    parser.add_argument("--dir", default=str(DEFAULT_DIR))
    parser.add_argument("--header", default=str(DEFAULT_HEADER))
    parser.add_argument("--check", action="store_true", help="fail when the header differs from what is learned")
    parser.add_argument("--leave-out", action="append", default=[])
    parser.add_argument("--model-out")
    parser.add_argument("--leave-one-out", action="store_true")
    parser.add_argument("--flowmap")
    args = parser.parse_args()
    folder = pathlib.Path(args.dir)
    if not (folder / "manifest.tsv").exists():
        print(f"learn_code_model.py: no real programs in {folder}; nothing learned")
        return 0
    if args.leave_one_out:
        leave_one_out(args, folder)
        return 0
    kinds, pairs = learn(args.kinds, folder, args.leave_out)
    if args.model_out:
        pathlib.Path(args.model_out).write_text(" ".join(str(value) for value in kinds + pairs) + "\n")
        return 0
    names = [name for name in real_score.read_manifest(folder) if name not in args.leave_out]
    text = header_text(kinds, pairs, names)
    header = pathlib.Path(args.header)
    if args.check:
        if not header.exists() or header.read_text() != text:
            print(f"learn_code_model.py: {header} differs from what the programs give; run the script again")
            return 1
        return 0
    header.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
