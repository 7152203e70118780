#!/usr/bin/env python3
"""Scores the flow analysis and "Disassemble all" on real 6809 programs
whose byte maps come from their assembler listings, and prints a Markdown
table.

    real_score.py --flowmap build/flowmap [--vorndis build/vorndis] [--dir DIR]
                  [--without RULE]... [--model FILE] [--only NAME]...

DIR (default: ../shared/real-programs beside the project root) holds
NAME.bin, NAME.map and manifest.tsv. A map holds one character per byte:
`S` the first byte of an instruction, `C` a further byte, `D` data, `?`
unknown. Only known bytes count: a data byte is right when it is shown as
data, a code byte when it lies inside an instruction that starts at the
map's `S`. The flow analysis runs with no hints and no entries; "all" is
vorndis's "Disassemble all" listing. The columns "code as data" and "data as
code" count the two kinds of error in bytes; the last is also given as a
share of the program's data bytes. A program that ends in a long zero fill
(dragondiag) is scored a second time over its program part alone.
"""

import argparse
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
DEFAULT_DIR = HERE.parent.parent.parent / "shared" / "real-programs"
sys.path.insert(0, str(HERE))

import score  # noqa: E402

TIME_LIMIT = 120  # seconds for one run
PROGRAM_PARTS = {"dragondiag": (0xC000, 0xD58F)}  # the program before its padding, both ends included


def read_manifest(folder):
    """name -> (start, entries) from manifest.tsv."""
    lines = (folder / "manifest.tsv").read_text().splitlines()
    columns = lines[0].split("\t")
    programs = {}
    for line in lines[1:]:
        row = dict(zip(columns, line.split("\t")))
        programs[row["name"]] = int(row["start"], 16)
    return programs


def truth_classes(text):
    """The map as score.py's classes: 'C' first byte, 'c' further byte, 'D' data, '?' unknown."""
    return "".join({"S": "C", "C": "c", "D": "D"}.get(char, "?") for char in text.strip())


def run_flowmap(flowmap, image, start, without, model):
    switches = [word for rule in without for word in ("--without", rule)]
    if model:
        switches += ["--model", str(model)]
    done = subprocess.run([flowmap, *switches, str(image), f"{start:04X}"], capture_output=True, timeout=TIME_LIMIT,
                          check=False, text=True, encoding="latin-1")
    if done.returncode != 0:
        raise RuntimeError(f"flowmap failed on {image}: {done.stderr.strip()}")
    return score.read_map(done.stdout)[1]


def run_all(vorndis, image, start):
    """The classes of vorndis's "Disassemble all" listing."""
    with tempfile.TemporaryDirectory(prefix="realscore") as work:
        folder = pathlib.Path(work)
        (folder / "IMAGE.BIN").write_bytes(image.read_bytes())
        subprocess.run([vorndis, "IMAGE", "IMAGEA/L", f"/C:16'{start:04X},N,N"], cwd=folder, capture_output=True,
                       timeout=TIME_LIMIT, check=False)
        listing = folder / "IMAGEA.LST"
        text = score.read_text(listing) if listing.exists() else ""
    return score.read_listing(text, start, image.stat().st_size)


def tally(truth, candidate, first=0, last=None):
    """(right, known, code as data, data as code, data bytes) over offsets first..last."""
    truth_starts, candidate_starts = score.instruction_starts(truth), score.instruction_starts(candidate)
    last = len(truth) - 1 if last is None else last
    right = known = code_as_data = data_as_code = data = 0
    for offset in range(first, last + 1):
        kind, other = truth[offset], candidate[offset] if offset < len(candidate) else "?"
        if kind == "?":
            continue
        known += 1
        if kind in score.CODE:
            ok = other in score.CODE and truth_starts[offset] == candidate_starts[offset] != -1
            right += ok
            code_as_data += other not in score.CODE
        else:
            data += 1
            right += other in score.DATA
            data_as_code += other in score.CODE
    return right, known, code_as_data, data_as_code, data


def percent(part, whole):
    return 100 * part / whole if whole else 100.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--flowmap", required=True)
    parser.add_argument("--vorndis")
    parser.add_argument("--dir", default=str(DEFAULT_DIR))
    parser.add_argument("--without", action="append", default=[], help="a flow rule to switch off")
    parser.add_argument("--model", help="a code model file (learn_code_model.py --model-out) instead of the built-in")
    parser.add_argument("--only", action="append", default=[], help="score only this program (again for more)")
    args = parser.parse_args()
    folder = pathlib.Path(args.dir)
    if not (folder / "manifest.tsv").exists():
        print(f"real_score.py: no real programs in {folder}; skipped")
        return 0
    flowmap = str(pathlib.Path(args.flowmap).resolve())
    header = "| program | flow |" + (" all |" if args.vorndis else "") + \
             " code as data | data as code | data as code / data |"
    print(header)
    print("|" + "|".join(["---"] * (header.count("|") - 1)) + "|")
    flows, alls = [], []
    for name, start in read_manifest(folder).items():
        if args.only and name not in args.only:
            continue
        truth = truth_classes((folder / f"{name}.map").read_text(encoding="latin-1"))
        image = folder / f"{name}.bin"
        flow = run_flowmap(flowmap, image, start, args.without, args.model)
        everything = run_all(str(pathlib.Path(args.vorndis).resolve()), image, start) if args.vorndis else None
        parts = [(name, 0, None)]
        if name in PROGRAM_PARTS:
            first, last = PROGRAM_PARTS[name]
            parts.append((f"{name} {first:04X}-{last:04X}", first - start, last - start))
        for label, first, last in parts:
            right, known, code_as_data, data_as_code, data = tally(truth, flow, first, last)
            row = f"| {label} | {percent(right, known):.1f} % |"
            if everything is not None:
                all_right = tally(truth, everything, first, last)[0]
                row += f" {percent(all_right, known):.1f} % |"
            row += f" {code_as_data} | {data_as_code} | {percent(data_as_code, data):.2f} % |"
            print(row)
            if last is None:
                flows.append(percent(right, known))
                if everything is not None:
                    alls.append(percent(all_right, known))
    if flows:
        row = f"| mean | {sum(flows) / len(flows):.1f} % |" + (f" {sum(alls) / len(alls):.1f} % |" if alls else "")
        print(row + " | | |")
        row = f"| lowest | {min(flows):.1f} % |" + (f" {min(alls):.1f} % |" if alls else "")
        print(row + " | | |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
