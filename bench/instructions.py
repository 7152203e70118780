#!/usr/bin/env python3
"""Counts the instructions (valgrind's callgrind, repeatable) that vorndis and
vorn take for the same work on 64 KB images and the example, and prints the
ratio of each vorn row to its vorndis row.

    bench/instructions.py BUILD-DIR        (a Release build with vorndis and vorn)
"""

import argparse
import pathlib
import random
import shutil
import tempfile

from callgrind import instructions
from plausible import plausible_image

SEED = 6809
MODES = [("one pass", "0,Y", "one-pass"), ("all", "0,N,N", "all"), ("areas", "0,N,Y", "areas")]


def images(work, example):
    made = []
    # jsr64k: 21 845 calls of one routine (JSR $0000), the worst case of the
    # index of jump targets; labels64k: every line a label (BRA to itself).
    for name, data in [("rand64k", random.Random(SEED).randbytes(65536)),
                       ("code64k", plausible_image(65536, SEED)),
                       ("jsr64k", bytes([0xBD, 0x00, 0x00]) * 21845 + bytes([0x12])),
                       ("labels64k", bytes([0x20, 0xFE]) * 32768)]:
        path = work / f"{name.upper()}.BIN"
        path.write_bytes(data)
        made.append((name, path))
    if example.is_file():
        shutil.copy(example, work / "EXAMPLE.BIN")
        made.append(("example", work / "EXAMPLE.BIN"))
    return made


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--example", type=pathlib.Path, default=pathlib.Path("examples/DEMO.BIN"))
    args = parser.parse_args()
    vorndis = str((args.build / "vorndis").resolve())
    vorn = str((args.build / "vorn").resolve())
    with tempfile.TemporaryDirectory() as directory:
        work = pathlib.Path(directory)
        print(f"{'image':<8} {'mode':<9} {'listing':<7} {'vorndis':>12} {'vorn':>12} {'ratio':>6}")
        for name, image in images(work, args.example.resolve()):
            stem = image.stem
            for mode, answers, vorn_mode in MODES:
                for listing in (False, True):
                    classic = instructions([vorndis, f"{stem}{'/L' if listing else ''}/C:{answers}"], work)
                    command = [vorn, "dis", "--crlf", "-m", vorn_mode, "-o", "VORN.OUT", image.name]
                    if listing:
                        command.append("-l")
                    front = instructions(command, work)
                    print(f"{name:<8} {mode:<9} {'yes' if listing else 'no':<7} {classic:>12} {front:>12} "
                          f"{front / classic:>6.3f}", flush=True)


if __name__ == "__main__":
    main()
