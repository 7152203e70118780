#!/usr/bin/env python3
"""Scores vorn's flow mode on the real programs, with and without their
hints files.

    real_hints_score.py VORN [--programs DIR] [--hints-dir DIR] [--only NAME]...

DIR defaults to ../shared/real-programs beside the project's root, the
hints to bench/flow/hints-real (NAME.hints for each program). For each
program: the listing of `vorn dis -l -a START NAME.bin`, without and with
`--hints`, is scored against NAME.map (S the first byte of an instruction,
C a further byte, D data, ? unknown and not counted): a data byte counts
when the listing shows it as data of any kind, a code byte only inside an
instruction that starts where the map's S is. Prints a Markdown table with
the figures, the number of hint lines, the two kinds of error (code shown
as data, data shown as code) and the warnings vorn gave for the hints.
"""

import argparse
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import score  # noqa: E402
from measure import hint_lines  # noqa: E402

ROOT = HERE.parent.parent
TRUTH_CLASS = {"S": "C", "C": "c", "D": "D"}


def read_manifest(folder):
    rows = (folder / "manifest.tsv").read_text().splitlines()
    header = rows[0].split("\t")
    return [dict(zip(header, row.split("\t"))) for row in rows[1:] if row.strip()]


def run_listing(vorn, folder, name, start, hints):
    switches = ["--hints", str(hints)] if hints else []
    done = subprocess.run([vorn, "dis", "-l", "-a", f"0x{start}", *switches, str(folder / f"{name}.bin")],
                          capture_output=True, text=True, encoding="latin-1", check=False)
    warnings = [line for line in done.stderr.splitlines() if line]
    return (done.stdout if done.returncode == 0 else ""), warnings


def counts(truth_map, listing, start):
    """(right, known, code shown as data, data shown as code)."""
    size = len(truth_map)
    candidate = score.read_listing(listing, start, size)
    truth = "".join(TRUTH_CLASS.get(kind, "?") for kind in truth_map)
    truth_starts, candidate_starts = score.instruction_starts(truth), score.instruction_starts(candidate)
    right = known = code_as_data = data_as_code = 0
    for offset, kind in enumerate(truth):
        if kind == "?":
            continue
        known += 1
        other = candidate[offset]
        if kind in score.CODE:
            good = other in score.CODE and truth_starts[offset] == candidate_starts[offset] != -1
            code_as_data += other not in score.CODE
        else:
            good = other in score.DATA
            data_as_code += other not in score.DATA
        right += good
    return right, known, code_as_data, data_as_code


def percent(right, known):
    return f"{100 * right / known:.2f} %" if known else "-"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("vorn")
    parser.add_argument("--programs", default=str(ROOT.parent / "shared" / "real-programs"))
    parser.add_argument("--hints-dir", default=str(HERE / "hints-real"))
    parser.add_argument("--only", action="append", default=[])
    args = parser.parse_args()
    vorn = str(pathlib.Path(args.vorn).resolve())
    folder = pathlib.Path(args.programs).resolve()
    print("| program | flow | with hints | hint lines | code as data | data as code | warnings |")
    print("|---|---|---|---|---|---|---|")
    lowest = 1.0
    for row in read_manifest(folder):
        name, start = row["name"], int(row["start"], 16)
        if args.only and name not in args.only:
            continue
        truth_map = "".join((folder / f"{name}.map").read_text().split())
        plain, _ = run_listing(vorn, folder, name, row["start"], None)
        hints = pathlib.Path(args.hints_dir).resolve() / f"{name}.hints"
        hinted, warnings = run_listing(vorn, folder, name, row["start"], hints if hints.exists() else None)
        right, known, _, _ = counts(truth_map, plain, start)
        right_h, known_h, code_as_data, data_as_code = counts(truth_map, hinted, start)
        lowest = min(lowest, right_h / known_h if known_h else 0)
        print(f"| {name} | {percent(right, known)} | {percent(right_h, known_h)} | {hint_lines(hints)} "
              f"| {code_as_data} | {data_as_code} | {len(warnings)} |")
        for warning in warnings:
            print(f"<!-- {warning} -->", file=sys.stderr)
    print(f"\nlowest with hints: {100 * lowest:.2f} %")
    return 0


if __name__ == "__main__":
    sys.exit(main())
