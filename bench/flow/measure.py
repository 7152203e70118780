#!/usr/bin/env python3
"""Scores "Disassemble all", area detection and the flow analysis on the
generated images and prints one table row per image (Markdown).

    measure.py --vorndis build/vorndis [--flowmap build/flowmap [--without RULE]...] [--vorn build/vorn]
              [--set tuning|heldout] [--dir DIR] [--flow-only]

With --vorn, the flow column is scored on the listing that `vorn dis -l`
writes in its flow mode (what a user reads), else on the flowmap's byte map.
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


def run_vorn(vorn, folder, name, base):
    """The listing of vorn's flow mode, or "" when the run failed."""
    try:
        done = subprocess.run([vorn, "dis", "-l", "-a", f"0x{base}", f"{name}.BIN"], cwd=folder,
                              capture_output=True, timeout=TIME_LIMIT, check=False, text=True, encoding="latin-1")
    except subprocess.TimeoutExpired:
        return ""
    return done.stdout if done.returncode == 0 else ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vorndis", required=True)
    parser.add_argument("--flowmap")
    parser.add_argument("--vorn")
    parser.add_argument("--set", choices=["tuning", "heldout"], default="tuning")
    parser.add_argument("--dir")
    parser.add_argument("--without", action="append", default=[], help="a flow rule to switch off")
    parser.add_argument("--flow-only", action="store_true", help="skip the two vorndis modes")
    args = parser.parse_args()
    folder = pathlib.Path(args.dir or tempfile.mkdtemp(prefix="flowbench"))
    subprocess.run([sys.executable, str(HERE / "generate.py"), str(folder), "--set", args.set],
                   check=True, capture_output=True)
    vorndis = str(pathlib.Path(args.vorndis).resolve())
    names = sorted(path.stem for path in folder.glob("*.MAP"))
    header = ("| image | size |" + ("" if args.flow_only else " all | areas |") + (" flow |" if args.flowmap else "")
              + (" flow (vorn) |" if args.vorn else ""))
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
        if args.vorn:
            row.append(score.score(truth, run_vorn(str(pathlib.Path(args.vorn).resolve()), folder, name, base)))
        totals.append(row)
        print(f"| {name} | {size} | " + " | ".join(f"{100 * value:.1f} %" for value in row) + " |")
    if totals:
        means = [sum(column) / len(totals) for column in zip(*totals)]
        lows = [min(column) for column in zip(*totals)]
        print("| mean | | " + " | ".join(f"{100 * value:.1f} %" for value in means) + " |")
        print("| lowest | | " + " | ".join(f"{100 * value:.1f} %" for value in lows) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
