#!/usr/bin/env python3
"""Scores the flow analysis and "Disassemble all" on real 6809 programs whose
byte maps come from their published listings, and prints a Markdown table.

    real_programs.py --vorndis build/vorndis --flowmap build/flowmap [--dir DIR] [--without RULE]...
                     [--programs PATH] [--flow-only]

The programs are read from PATH (default: ../shared/real-programs from the
project's root): `manifest.tsv` gives each program's start address, `NAME.bin`
its image and `NAME.map` one character per byte (`S` the first byte of an
instruction, `C` a further one, `D` data, `?` unknown). The score is the share
of the known bytes classed right, as in score.py: a data byte counts when it
is shown as data of any kind, a code byte only inside an instruction that
starts where the map's does. The two kinds of error are counted apart: code
shown as data (or decoded out of step), data shown as code. When the folder
is not there, the script says so and ends without a table.
"""

import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import score  # noqa: E402

DEFAULT_PROGRAMS = HERE.parent.parent / ".." / "shared" / "real-programs"
TIME_LIMIT = 120
# Parts scored on their own as well: (program, first address, last address, label).
PARTS = [("dragondiag", 0xC000, 0xD58F, "dragondiag C000-D58F")]


def read_manifest(folder):
    lines = (folder / "manifest.tsv").read_text().splitlines()
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[1:] if line.strip()]


def truth_classes(path):
    """The map in the letters of score.py: C first byte, c further byte, D data, ? unknown."""
    table = {"S": "C", "C": "c", "D": "D"}
    return "".join(table.get(char, "?") for char in path.read_text() if not char.isspace())


def flow_classes(flowmap, image, start, without):
    switches = [word for rule in without for word in ("--without", rule)]
    done = subprocess.run([flowmap, *switches, str(image), start], capture_output=True, timeout=TIME_LIMIT,
                          check=False, text=True, encoding="latin-1")
    return score.read_map(done.stdout)[1] if done.returncode == 0 else ""


def all_classes(vorndis, work, image, start, size):
    """The classes of a "Disassemble all" listing of the image."""
    shutil.copyfile(image, work / "IMAGE.BIN")
    subprocess.run([vorndis, "IMAGE", "IMAGEA/L", f"/C:16'{start},N,N"], cwd=work, capture_output=True,
                   timeout=TIME_LIMIT, check=False)
    listing = work / "IMAGEA.LST"
    text = score.read_text(listing) if listing.exists() else ""
    return score.read_listing(text, int(start, 16), size)


def tally(truth, candidate, first=0, end=None):
    """(right, known, code shown as data, data shown as code, data bytes, code bytes right) over [first, end)."""
    end = len(truth) if end is None else end
    truth_starts, candidate_starts = score.instruction_starts(truth), score.instruction_starts(candidate)
    right = known = missed = false_code = data = code_right = 0
    for offset in range(first, end):
        kind = truth[offset]
        if kind == "?":
            continue
        known += 1
        other = candidate[offset] if offset < len(candidate) else "?"
        if kind in score.CODE:
            good = other in score.CODE and truth_starts[offset] == candidate_starts[offset] != -1
            right += good
            code_right += good
            missed += not good
        else:
            data += 1
            good = other in score.DATA
            right += good
            false_code += not good
    return right, known, missed, false_code, data, code_right


def percent(part, whole):
    return f"{100 * part / whole:.1f} %" if whole else "-"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vorndis")
    parser.add_argument("--flowmap", required=True)
    parser.add_argument("--programs", default=str(DEFAULT_PROGRAMS))
    parser.add_argument("--dir")
    parser.add_argument("--without", action="append", default=[], help="a flow rule to switch off")
    parser.add_argument("--flow-only", action="store_true", help="skip \"Disassemble all\"")
    args = parser.parse_args()
    folder = pathlib.Path(args.programs)
    if not (folder / "manifest.tsv").exists():
        print(f"real_programs.py: no real programs at {folder}; nothing scored")
        return 0
    work = pathlib.Path(args.dir or tempfile.mkdtemp(prefix="flowreal"))
    work.mkdir(parents=True, exist_ok=True)
    flowmap = str(pathlib.Path(args.flowmap).resolve())
    show_all = not args.flow_only and args.vorndis
    header = "| program | known bytes | flow |" + (" all |" if show_all else "")
    header += " code as data | data as code | data as code / data | code bytes found |"
    print(header)
    print("|" + "|".join(["---"] * (header.count("|") - 1)) + "|")
    figures, all_figures = [], []
    for entry in read_manifest(folder):
        name, start = entry["name"], entry["start"]
        image = folder / f"{name}.bin"
        truth = truth_classes(folder / f"{name}.map")
        flow = flow_classes(flowmap, image, start, args.without)
        everything = all_classes(str(pathlib.Path(args.vorndis).resolve()), work, image, start,
                                 len(truth)) if show_all else ""
        rows = [(name, 0, len(truth))]
        rows += [(label, first - int(start, 16), last + 1 - int(start, 16))
                 for program, first, last, label in PARTS if program == name]
        for label, first, end in rows:
            right, known, missed, false_code, data, code_right = tally(truth, flow, first, end)
            code_known = known - data
            line = f"| {label} | {known} | {percent(right, known)} |"
            if show_all:
                all_right = tally(truth, everything, first, end)[0]
                line += f" {percent(all_right, known)} |"
                if label == name:
                    all_figures.append(all_right / known)
            line += (f" {missed} | {false_code} | {percent(false_code, data)} |"
                     f" {code_right} of {code_known} |")
            if label == name:
                figures.append(right / known)
            print(line)
    if figures:
        line = f"| mean | | {100 * sum(figures) / len(figures):.1f} % |"
        low = f"| lowest | | {100 * min(figures):.1f} % |"
        if all_figures:
            line += f" {100 * sum(all_figures) / len(all_figures):.1f} % |"
            low += f" {100 * min(all_figures):.1f} % |"
        print(line + " | | | |")
        print(low + " | | | |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
