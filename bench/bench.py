#!/usr/bin/env python3
"""Times vorndis on generated images in every mode and prints a table.

Each configuration runs several times through the timer program
(bench/run_timed.cpp); the table shows the median and the smallest wall time,
the median user and system time, the largest peak resident memory of the
runs, the output lines per second and the wall time per image byte. The exit status of the runs
is shown too: a run that ends with a fatal error is not a valid measurement.
"""

import argparse
import pathlib
import random
import shutil
import statistics
import subprocess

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


def run_timed(timer, work, command, repeats):
    """Runs `command` `repeats` times through the timer program, which forks
    and waits for each run itself (so neither this interpreter's start-up
    nor its memory counts); returns (status, wall, user, system ms, peak KB)
    per run."""
    output = subprocess.run([timer, str(repeats)] + command, cwd=work, check=True,
                            capture_output=True, text=True).stdout
    runs = []
    for line in output.splitlines():
        status, wall, user, system, peak = line.split()
        runs.append((int(status), float(wall), float(user), float(system), int(peak)))
    return runs


def measure(timer, vorndis, work, image, answers, listing, repeats):
    stem = image.stem
    output = work / (stem + (".LST" if listing else ".ASM"))
    command = f"{stem}{'/L' if listing else ''}/C:{answers}"
    runs = run_timed(timer, work, [vorndis, command], repeats)
    statuses = sorted({status for status, *_ in runs})
    lines = output.read_bytes().count(b"\n") if output.is_file() else 0
    wall = statistics.median(run[1] for run in runs)
    return {
        "status": ",".join(str(status) for status in statuses),
        "wall": wall,
        "wall_min": min(run[1] for run in runs),
        "user": statistics.median(run[2] for run in runs),
        "system": statistics.median(run[3] for run in runs),
        "peak": max(run[4] for run in runs),
        "lines_per_s": lines * 1e3 / wall if wall > 0 else 0.0,
        "ns_per_byte": wall * 1e6 / image.stat().st_size,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("vorndis", type=pathlib.Path)
    parser.add_argument("timer", type=pathlib.Path, help="the run_timed program")
    parser.add_argument("--work", type=pathlib.Path, default=pathlib.Path("build-bench/images"),
                        help="where the images and outputs go (a RAM file system such as /dev/shm "
                             "leaves the disk file system out of the figures)")
    parser.add_argument("--example", type=pathlib.Path, default=pathlib.Path("examples/DEMO.BIN"))
    parser.add_argument("--repeats", type=int, default=7)
    args = parser.parse_args()
    args.work = args.work.resolve()
    args.work.mkdir(parents=True, exist_ok=True)
    vorndis = str(args.vorndis.resolve())
    timer = str(args.timer.resolve())

    header = f"{'image':<8} {'bytes':>8} {'mode':<9} {'listing':<7} {'status':>6} " \
             f"{'wall ms':>8} {'min ms':>7} {'user ms':>8} {'sys ms':>7} {'peak KB':>8} {'lines/s':>10} {'ns/byte':>8}"
    print(f"{args.repeats} runs each; wall, user and system time are medians, min the fastest run, "
          "peak memory the largest.")
    start = run_timed(timer, args.work, ["/bin/true"], args.repeats)
    print(f"Starting a process that does nothing (/bin/true) takes "
          f"{statistics.median(run[1] for run in start):.2f} ms of wall time here.")
    print(header)
    print("-" * len(header))
    for name, image in make_images(args.work, args.example):
        for mode, answers in MODES:
            for listing in (False, True):
                row = measure(timer, vorndis, args.work, image, answers, listing, args.repeats)
                print(f"{name:<8} {image.stat().st_size:>8} {mode:<9} {'yes' if listing else 'no':<7} "
                      f"{row['status']:>6} {row['wall']:>8.2f} {row['wall_min']:>7.2f} {row['user']:>8.2f} "
                      f"{row['system']:>7.2f} {row['peak']:>8} {row['lines_per_s']:>10.0f} "
                      f"{row['ns_per_byte']:>8.1f}", flush=True)


if __name__ == "__main__":
    main()
