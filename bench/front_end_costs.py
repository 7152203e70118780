#!/usr/bin/env python3
"""Counts the instructions (valgrind's callgrind) and the peak memory of vorn
for the work around the disassembly: the pages and comments of --html and
--xref, record files against a raw image of the same bytes, a hints file of
label lines, and the answers that need no image.

    bench/front_end_costs.py BUILD-DIR      (a Release build with vorn)

The image is 64 KB of plausible code (bench/plausible.py, seed 6809) at
address 0; the record files hold its bytes in records of 1 and of 16 bytes;
the hints file names 2 048 addresses. Needs valgrind and GNU time
(Debian packages valgrind, time).
"""

import argparse
import pathlib
import subprocess
import tempfile

from callgrind import instructions
from plausible import plausible_image

SEED = 6809


def peak_kb(command, work):
    """The largest resident size of one run, as GNU time reports it (a small
    parent: a child forked from this interpreter would count its pages)."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M", *command], cwd=work, capture_output=True, text=True,
                            stdin=subprocess.DEVNULL)
    return int(result.stderr.strip().splitlines()[-1])


def intel_hex(data, size):
    lines = []
    for at in range(0, len(data), size):
        chunk = data[at:at + size]
        record = bytes([len(chunk), at >> 8, at & 0xFF, 0]) + chunk
        lines.append(":" + record.hex().upper() + f"{(-sum(record)) & 0xFF:02X}")
    return "\n".join(lines + [":00000001FF"]) + "\n"


def s_records(data, size):
    lines = []
    for at in range(0, len(data), size):
        chunk = data[at:at + size]
        record = bytes([len(chunk) + 3, at >> 8, at & 0xFF]) + chunk
        lines.append("S1" + record.hex().upper() + f"{(~sum(record)) & 0xFF:02X}")
    return "\n".join(lines + ["S9030000FC"]) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", type=pathlib.Path)
    args = parser.parse_args()
    vorn = str((args.build / "vorn").resolve())
    with tempfile.TemporaryDirectory() as directory:
        work = pathlib.Path(directory)
        data = plausible_image(65536, SEED)
        (work / "code.bin").write_bytes(data)
        for size in (1, 16):
            (work / f"code{size}.hex").write_text(intel_hex(data, size))
            (work / f"code{size}.s19").write_text(s_records(data, size))
        names = "".join(f"label 0x{address:04X} NAME{index}\n" for index, address in
                        enumerate(range(0, 65536, 32)))
        (work / "names.hints").write_text(names)
        rows = []
        for mode in ("flow", "all"):
            for listing in ([], ["-l"]):
                for extra in ([], ["--xref"], ["--html", "page.html"], ["--xref", "--html", "page.html"]):
                    rows.append((f"{mode} {' '.join(listing + extra) or '(plain)'}",
                                 ["dis", "-m", mode, *listing, *extra, "-o", "out.txt", "code.bin"]))
        for name in ("code.bin", "code16.hex", "code1.hex", "code16.s19", "code1.s19"):
            address = ["-a", "0"] if name.endswith(".bin") else []
            rows.append((f"one-pass {name}", ["dis", "-m", "one-pass", *address, "-o", "out.txt", name]))
        rows.append(("all, no hints", ["dis", "-m", "all", "-o", "out.txt", "code.bin"]))
        rows.append(("all, 2 048 label lines", ["dis", "-m", "all", "--hints", "names.hints", "-o", "out.txt",
                                                "code.bin"]))
        rows.append(("--version", ["--version"]))
        rows.append(("--help", ["--help"]))
        rows.append(("dis --help", ["dis", "--help"]))
        rows.append(("dis of a missing file", ["dis", "missing.bin"]))
        print(f"{'run':<40} {'instructions':>14} {'peak KB':>8}")
        for name, arguments in rows:
            count = instructions([vorn, *arguments], work)
            peak = peak_kb([vorn, *arguments], work)
            print(f"{name:<40} {count:>14,} {peak:>8}", flush=True)


if __name__ == "__main__":
    main()
