#!/usr/bin/env python3
"""Runs two builds of vorndis and vorn on the same images and compares every
output byte for byte: a change meant for speed alone must change nothing.

    bench/compare_outputs.py OLD-BUILD NEW-BUILD [--real DIR] [--hints DIR]

The images: random and plausible 64 KB, 8 KB and 1 KB images (several
seeds), one call repeated (JSR $0000), a label on every line, the example,
its Intel HEX file, and the real programs of DIR (a manifest.tsv of name and
start address beside NAME.bin). vorndis runs in its three modes, plain and
listing; vorn dis in its four, plain and listing, with --xref (not in one
pass), --html, both, and --crlf, and with hints files (the example's, 4 096
label lines, faulty names); vorn asm assembles the all-mode text again; and
the page writer (html_page_tool) makes pages of 200 listings with characters
put in and taken out at random.
Standard output, standard error, the exit status and every file written are
compared. Prints each difference and the count of runs; status 1 on any
difference.
"""

import argparse
import hashlib
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile

from plausible import plausible_image

VORNDIS_MODES = ["0,Y", "0,N,N", "0,N,Y"]
VORN_MODES = ["one-pass", "all", "areas", "flow"]
HINTS = [("NAMES.HINTS", "CODE6809.BIN", 0)] + [(f"BAD{index}.HINTS", "CODE1.BIN", 0) for index in range(9)]


def make_images(work, real, example):
    images = []  # (file name, start address)

    def add(name, data, start=0):
        (work / name).write_bytes(data)
        images.append((name, start))

    for seed in (6809, 1, 2):
        add(f"RAND{seed}.BIN", random.Random(seed).randbytes(65536))
        add(f"CODE{seed}.BIN", plausible_image(65536, seed))
    for size in (1024, 8192):
        add(f"R{size}.BIN", random.Random(size).randbytes(size), 0xE000)
        add(f"C{size}.BIN", plausible_image(size, size), 0xC000)
    add("JSR.BIN", bytes([0xBD, 0x00, 0x00]) * 21845 + bytes([0x12]))
    add("LABELS.BIN", bytes([0x20, 0xFE]) * 32768)
    if example.is_file():
        add("DEMO.BIN", example.read_bytes(), 0x1000)
        if example.with_suffix(".hints").is_file():
            shutil.copy(example.with_suffix(".hints"), work / "DEMO.HINTS")
            HINTS.append(("DEMO.HINTS", "DEMO.BIN", 0x1000))
        hex_file = example.with_suffix(".HEX")
        if hex_file.is_file():
            shutil.copy(hex_file, work / "DEMO.HEX")
    names = "".join(f"label 0x{address:04X} NAME{index}\nlabel 0x{address + 7:04X} name_{index}_x\n"
                    for index, address in enumerate(range(0, 65536, 32)))
    (work / "NAMES.HINTS").write_text(names)
    for index, bad in enumerate(["IX", "a_1000", "E000h", "A" * 21, "NAME1", "pcr", "1ABC", "B,AB", "X-1"]):
        (work / f"BAD{index}.HINTS").write_text(f"label 0x10 GOOD\nlabel 0x20 NAME1\nlabel 0x30 {bad}\n")
    if real and (real / "manifest.tsv").is_file():
        for row in (real / "manifest.tsv").read_text().splitlines()[1:]:
            name, start = row.split("\t")[:2]
            if (real / f"{name}.bin").is_file():
                add(f"{name.upper()}.BIN", (real / f"{name}.bin").read_bytes(), int(start, 16))
    return images


def run(command, work):
    """Runs `command` in a fresh copy of `work`'s inputs; returns what it did."""
    result = subprocess.run(command, cwd=work, capture_output=True, stdin=subprocess.DEVNULL)
    return result.returncode, hashlib.sha256(result.stdout).hexdigest(), result.stderr


def outputs(directory, before):
    found = {}
    for path in sorted(directory.iterdir()):
        if path.name not in before:
            found[path.name] = hashlib.sha256(path.read_bytes()).hexdigest()
            path.unlink()
    return found


def commands(images):
    for name, start in images:
        stem = name.rsplit(".", 1)[0]
        if name.endswith(".BIN"):
            for answers in VORNDIS_MODES:
                for listing in ("", "/L"):
                    yield "vorndis", [f"{stem}{listing}/C:{start},{answers[2:]}"]
        address = [] if name.endswith(".HEX") else ["-a", hex(start)]
        for mode in VORN_MODES:
            extras = [[], ["--html", "PAGE.HTML"], ["--crlf", "--html", "PAGE.HTML"], ["--check"]]
            if mode != "one-pass":
                extras += [["--xref"], ["--xref", "--html", "PAGE.HTML"], ["--crlf", "--xref"]]
            for extra in extras:
                for listing in ([], ["-l"]):
                    yield "vorn", ["dis", "-m", mode, *address, *listing, *extra, "-o", "OUT.TXT", name]
        yield "vorn", ["dis", "-m", "all", *address, name]
        yield "asm", ["dis", "-m", "all", *address, "-o", "ALL.ASM", name]
    for hints, image, start in HINTS:
        for mode in VORN_MODES:
            yield "vorn", ["dis", "-m", mode, "-a", hex(start), "--hints", hints, "-o", "OUT.TXT", image]


def compare_pages(builds, work, count=200):
    """The page writer on listings with characters put in and taken out at
    random (html_page_tool): every character that needs a reference, in
    every part of a line."""
    tool = [build / "html_page_tool" for build in builds]
    if not all(path.is_file() for path in tool):
        return 0, 0
    listing = subprocess.run([str(builds[0] / "vorn"), "dis", "-l", "--xref", "-a", "0", "CODE1.BIN"], cwd=work,
                             capture_output=True, text=True).stdout.splitlines()[:600]
    rng = random.Random(5)
    marks = "&<>\"';:\t_ 16'AZaz09.#,"
    differences = 0
    for _ in range(count):
        lines = list(listing)
        for _ in range(40):
            i = rng.randrange(len(lines))
            at = rng.randrange(len(lines[i]) + 1)
            cut = rng.random() < 0.3
            lines[i] = lines[i][:at] + ("" if cut else rng.choice(marks)) + lines[i][at + (1 if cut else 0):]
        (work / "MUTATED.LST").write_text("\n".join(lines) + "\n")
        pages = []
        for path in tool:
            subprocess.run([str(path), "T<&>", "MUTATED.LST", "PAGE.HTML", "0", "4000", "0"], cwd=work, check=True)
            pages.append((work / "PAGE.HTML").read_bytes())
        if pages[0] != pages[1]:
            differences += 1
            print("differs: the page of a mutated listing", flush=True)
    return count, differences


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old", type=pathlib.Path)
    parser.add_argument("new", type=pathlib.Path)
    parser.add_argument("--real", type=pathlib.Path, default=pathlib.Path("../shared/real-programs"))
    parser.add_argument("--example", type=pathlib.Path, default=pathlib.Path("examples/DEMO.BIN"))
    args = parser.parse_args()
    builds = [args.old.resolve(), args.new.resolve()]
    differences = 0
    count = 0
    with tempfile.TemporaryDirectory() as directory:
        work = pathlib.Path(directory)
        images = make_images(work, args.real.resolve(), args.example.resolve())
        before = {path.name for path in work.iterdir()}
        for program, arguments in commands(images):
            results = []
            for build in builds:
                if program == "asm":
                    run([str(build / "vorn"), *arguments], work)
                    outputs(work, before | {"ALL.ASM"})
                    result = run([str(build / "vorn"), "asm", "-o", "ALL.BIN", "-l", "ALL.LST", "ALL.ASM"], work)
                    (work / "ALL.ASM").unlink(missing_ok=True)
                else:
                    result = run([str(build / program), *arguments], work)
                results.append((result, outputs(work, before)))
            count += 1
            if results[0] != results[1]:
                differences += 1
                (old_status, old_out, old_err), old_files = results[0]
                (new_status, new_out, new_err), new_files = results[1]
                parts = [part for part, same in [("status", old_status == new_status), ("stdout", old_out == new_out),
                                                 ("stderr", old_err == new_err), ("files", old_files == new_files)]
                         if not same]
                print(f"differs ({', '.join(parts)}): {program} {' '.join(arguments)}", flush=True)
        page_runs, page_differences = compare_pages(builds, work)
        count += page_runs
        differences += page_differences
    print(f"{count} runs, {differences} differ")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
