#!/usr/bin/env python3
"""Times vorndis on generated images in every mode and prints a table.

Each configuration runs several times; the table shows the median wall,
user and system time, the largest peak resident memory of the runs, the output
lines per second and the wall time per image byte. The exit status of the runs
is shown too: a run that ends with a fatal error is not a valid measurement.
"""

import argparse
import os
import pathlib
import random
import shutil
import statistics
import subprocess
import time

from plausible import plausible_image

SEED = 6809
SIZES = [("rand8k", 8 * 1024), ("rand64k", 64 * 1024), ("rand1m", 1024 * 1024)]
PLAUSIBLE = [("code8k", 8 * 1024), ("code64k", 64 * 1024), ("code1m", 1024 * 1024)]
# (mode name, the /C: answers: start address 0, then the yes/no questions)
MODES = [("one pass", "0,Y"), ("all", "0,N,N"), ("areas", "0,N,Y")]


def make_images(work, example):
    """Writes the random images (same bytes on every run) and copies the example."""
    images = []
    for index, (name, size) in enumerate(SIZES):
        path = work / f"{name.upper()}.BIN"
        path.write_bytes(random.Random(SEED + index).randbytes(size))
        images.append((name, path))
    for index, (name, size) in enumerate(PLAUSIBLE):
        path = work / f"{name.upper()}.BIN"
        path.write_bytes(plausible_image(size, SEED + index))
        images.append((name, path))
    if example.is_file():
        shutil.copy(example, work / example.name)
        images.append(("example", work / example.name))
    return images


# A child of this Python process starts with the interpreter's peak memory,
# so the peak is taken from /usr/bin/time (a small process) when it exists.
TIME = "/usr/bin/time"


def run_once(vorndis, work, command):
    """One run; returns (status, wall, user and system seconds, peak KB or None)."""
    peak_file = work / "peak.txt"
    prefix = [TIME, "-f", "%M", "-o", str(peak_file)] if os.access(TIME, os.X_OK) else []
    start = time.perf_counter()
    child = subprocess.Popen(prefix + [vorndis, command], cwd=work, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, wait_status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(wait_status)
    # The times of /usr/bin/time include those of vorndis, its waited child.
    peak = int(peak_file.read_text().split()[-1]) if prefix else None
    return child.returncode, wall, usage.ru_utime, usage.ru_stime, peak


def measure(vorndis, work, image, answers, listing, repeats):
    stem = image.stem
    output = work / (stem + (".LST" if listing else ".ASM"))
    command = f"{stem}{'/L' if listing else ''}/C:{answers}"
    runs = [run_once(vorndis, work, command) for _ in range(repeats)]
    statuses = sorted({status for status, *_ in runs})
    lines = output.read_bytes().count(b"\n") if output.is_file() else 0
    wall = statistics.median(run[1] for run in runs)
    return {
        "status": ",".join(str(status) for status in statuses),
        "wall": wall,
        "user": statistics.median(run[2] for run in runs),
        "system": statistics.median(run[3] for run in runs),
        "peak": "n/a" if runs[0][4] is None else max(run[4] for run in runs),
        "lines_per_s": lines / wall if wall > 0 else 0.0,
        "ns_per_byte": wall * 1e9 / image.stat().st_size,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("vorndis", type=pathlib.Path)
    parser.add_argument("work", type=pathlib.Path)
    parser.add_argument("--example", type=pathlib.Path, default=pathlib.Path("examples/DEMO.BIN"))
    parser.add_argument("--repeats", type=int, default=7)
    args = parser.parse_args()
    args.work = args.work.resolve()
    args.work.mkdir(parents=True, exist_ok=True)
    vorndis = str(args.vorndis.resolve())

    header = f"{'image':<8} {'bytes':>8} {'mode':<9} {'listing':<7} {'status':>6} " \
             f"{'wall ms':>9} {'user ms':>9} {'sys ms':>8} {'peak KB':>8} {'lines/s':>11} {'ns/byte':>8}"
    print(f"{args.repeats} runs each; wall, user and system time are medians, peak memory the largest.")
    if not os.access(TIME, os.X_OK):
        print(f"No {TIME} (Debian package time): no peak memory.")
    start_cost = statistics.median(run_once("/bin/true", args.work, "")[1] for _ in range(args.repeats))
    print(f"Starting a process that does nothing (/bin/true) takes {start_cost * 1e3:.2f} ms of wall time here.")
    print(header)
    print("-" * len(header))
    for name, image in make_images(args.work, args.example):
        for mode, answers in MODES:
            for listing in (False, True):
                row = measure(vorndis, args.work, image, answers, listing, args.repeats)
                print(f"{name:<8} {image.stat().st_size:>8} {mode:<9} {'yes' if listing else 'no':<7} "
                      f"{row['status']:>6} {row['wall'] * 1e3:>9.2f} {row['user'] * 1e3:>9.2f} {row['system'] * 1e3:>8.2f} "
                      f"{row['peak']:>8} {row['lines_per_s']:>11.0f} {row['ns_per_byte']:>8.1f}", flush=True)


if __name__ == "__main__":
    main()
