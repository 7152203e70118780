#!/usr/bin/env python3
"""Scores "Disassemble all", area detection and the flow analysis on the
generated images and prints one table row per image (Markdown).

    measure.py --vorndis build/vorndis [--flowmap build/flowmap [--without RULE]...] [--vorn build/vorn]
              [--set tuning|heldout|all] [--dir DIR] [--flow-only] [--hints-dir DIR]

With --vorn, the flow column is scored on the listing that `vorn dis -l`
writes in its flow mode (what a user reads), else on the flowmap's byte map,
and a column "with hints" scores that listing with `--hints HINTS/NAME.hints`
(HINTS is bench/flow/hints unless --hints-dir says otherwise; an image
without a hints file scores as without hints).
"""

import argparse
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import generate  # noqa: E402
import score  # noqa: E402

TIME_LIMIT = 120  # seconds for one run


def run_vorndis(vorndis, folder, name, base, suffix, answers):
    """One listing run; returns the listing text, or "" when the run failed."""
    output = f"{name}{suffix}"
    try:
        subprocess.run([vorndis, name, f"{output}/L", f"/C:16'{base},{answers}"], cwd=folder,
                       capture_output=True, timeout=TIME_LIMIT, check=False)
    except subprocess.TimeoutExpired:
        return ""
    listing = folder / f"{output}.LST"
    return score.read_text(listing) if listing.exists() else ""


def run_flowmap(flowmap, folder, name, base, without):
    switches = [word for rule in without for word in ("--without", rule)]
    try:
        done = subprocess.run([flowmap, *switches, str(folder / f"{name}.BIN"), base], capture_output=True,
                              timeout=TIME_LIMIT, check=False, text=True, encoding="latin-1")
    except subprocess.TimeoutExpired:
        return ""
    return done.stdout if done.returncode == 0 else ""


def run_vorn(vorn, folder, name, base, hints=None):
    """The listing of vorn's flow mode, with the hints file if one is given, or "" when the run failed."""
    switches = ["--hints", str(hints)] if hints else []
    try:
        done = subprocess.run([vorn, "dis", "-l", *switches, "-a", f"0x{base}", f"{name}.BIN"], cwd=folder,
                              capture_output=True, timeout=TIME_LIMIT, check=False, text=True, encoding="latin-1")
    except subprocess.TimeoutExpired:
        return ""
    return done.stdout if done.returncode == 0 else ""


def hint_lines(path):
    """The directive lines of a hints file (neither blank nor only a comment); 0 when there is none."""
    if not path.exists():
        return 0
    return sum(1 for line in path.read_text().splitlines() if line.split("#", 1)[0].strip())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vorndis", required=True)
    parser.add_argument("--flowmap")
    parser.add_argument("--vorn")
    parser.add_argument("--set", choices=["tuning", "heldout", "fresh", "all"], default="tuning")
    parser.add_argument("--dir")
    parser.add_argument("--without", action="append", default=[], help="a flow rule to switch off")
    parser.add_argument("--flow-only", action="store_true", help="skip the two vorndis modes")
    parser.add_argument("--hints-dir", default=str(HERE / "hints"), help="NAME.hints for each image (with --vorn)")
    args = parser.parse_args()
    folder = pathlib.Path(args.dir or tempfile.mkdtemp(prefix="flowbench"))
    subprocess.run([sys.executable, str(HERE / "generate.py"), str(folder), "--set", args.set],
                   check=True, capture_output=True)
    vorndis = str(pathlib.Path(args.vorndis).resolve())
    names = sorted(path.stem for path in folder.glob("*.MAP"))
    header = ("| image | size |" + ("" if args.flow_only else " all | areas |") + (" flow |" if args.flowmap else "")
              + (" flow (vorn) | with hints | hint lines |" if args.vorn else ""))
    print(header)
    print("|" + "|".join(["---"] * (header.count("|") - 1)) + "|")
    totals = []
    for name in names:
        truth = score.read_text(folder / f"{name}.MAP")
        base = (folder / f"{name}.ARGS").read_text().split()[0]
        size = len(score.read_map(truth)[1])
        row = [] if args.flow_only else [score.score(truth, run_vorndis(vorndis, folder, name, base, "A", "N,N")),
                                         score.score(truth, run_vorndis(vorndis, folder, name, base, "D", "N,Y"))]
        if args.flowmap:
            row.append(score.score(truth, run_flowmap(args.flowmap, folder, name, base, args.without)))
        lines = ""
        if args.vorn:
            vorn = str(pathlib.Path(args.vorn).resolve())
            hints = pathlib.Path(args.hints_dir).resolve() / f"{name}.hints"
            row.append(score.score(truth, run_vorn(vorn, folder, name, base)))
            row.append(score.score(truth, run_vorn(vorn, folder, name, base, hints if hints.exists() else None)))
            lines = f" {hint_lines(hints)} |"
        totals.append(row)
        print(f"| {name} | {size} | " + " | ".join(f"{100 * value:.1f} %" for value in row) + " |" + lines)
    if totals:
        means = [sum(column) / len(totals) for column in zip(*totals)]
        lows = [min(column) for column in zip(*totals)]
        blank = " |" if args.vorn else ""
        print("| mean | | " + " | ".join(f"{100 * value:.1f} %" for value in means) + " |" + blank)
        print("| lowest | | " + " | ".join(f"{100 * value:.1f} %" for value in lows) + " |" + blank)
    return 0


if __name__ == "__main__":
    sys.exit(main())
