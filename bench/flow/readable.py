#!/usr/bin/env python3
"""How the flow output reads: its text lines and definitions, on the real
programs and the generated sets.

    readable.py VORN [--old OLD_VORN] [--real DIR] [--generated DIR]

For every image: the .ASCII lines of fewer than four characters that no
terminator closes and no length opens, the strings cut at a line end that is
not 32 characters long, the I_ and O_ definitions (with --old, also those of
another vorn, for the figures before a change), whether `vorn dis --check`
passes plain and as a listing, and the time of the flow mode against
"Disassemble all". Prints a Markdown table; the status is 1 when a check
fails or a rule is broken.
"""
import argparse
import pathlib
import re
import subprocess
import sys
import time

TERMINATORS = {0x00, 0x04, 0x0D, 0x0A}
ESCAPE = re.compile(r"<16'([0-9A-F]+)>")


def text_bytes(item):
    """The bytes of an .ASCII operand, escapes as their values."""
    body = item[1:item.rindex('"')]
    out = []
    i = 0
    while i < len(body):
        m = ESCAPE.match(body, i)
        if m:
            out.append(int(m.group(1), 16))
            i = m.end()
        else:
            out.append(ord(body[i]))
            i += 1
    return out


def closed(chars):
    last = chars[-1]
    return last in TERMINATORS or (last >= 0x80 and 0x20 <= (last & 0x7F) <= 0x7E)


def opened(chars):
    return chars[0] < 0x20 and chars[0] == len(chars) - 1


def ascii_lines(text):
    """The .ASCII operands, None for every other line (labels break a run)."""
    for line in text.splitlines():
        fields = line.split("\t")
        if len(fields) >= 3 and fields[1] == ".ASCII":
            yield text_bytes(fields[2])
        elif line.strip():
            yield None


def text_faults(text):
    short = cut = lines = 0
    previous = None
    run = []  # the lines of one string: each but the last has 32 characters
    strings = []
    for chars in ascii_lines(text):
        if chars is None:
            if run:
                strings.append(run)
            run, previous = [], None
            continue
        lines += 1
        if previous is not None and len(previous) < 32 and not closed(previous) and 0x20 <= chars[0] <= 0x7E:
            cut += 1  # a string goes on after a line that is not full
        if run and len(run[-1]) == 32 and not closed(run[-1]):
            run.append(chars)
        else:
            if run:
                strings.append(run)
            run = [chars]
        previous = chars
    if run:
        strings.append(run)
    for string in strings:
        whole = [c for line in string for c in line]
        if len(whole) < 4 and not closed(whole) and not opened(whole):
            short += 1
    return lines, short, cut


def definitions(text):
    i_count = len(re.findall(r"^I_[0-9A-F]+\t=", text, re.M))
    o_count = len(re.findall(r"^O_[0-9A-F]+\t=", text, re.M))
    return i_count, o_count


def run(vorn, args, image):
    return subprocess.run([vorn, "dis", *args, str(image)], capture_output=True, text=True)


def timed(vorn, args, image, repeats=5):
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        subprocess.run([vorn, "dis", *args, "-o", "/dev/null", str(image)], check=True, capture_output=True)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def images(real, generated):
    if real:
        for line in (pathlib.Path(real) / "manifest.tsv").read_text().splitlines()[1:]:
            name, start = line.split("\t")[:2]
            yield name, pathlib.Path(real) / f"{name}.bin", start
    if generated:
        for args in sorted(pathlib.Path(generated).glob("*.ARGS")):
            start = args.read_text().split()[0]
            yield args.stem, args.with_suffix(".BIN"), start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("vorn")
    parser.add_argument("--old")
    parser.add_argument("--real")
    parser.add_argument("--generated")
    options = parser.parse_args()
    print("| image | .ASCII lines | short | cut | I_ before | O_ before | I_ after | O_ after | check | flow / all |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    failed = False
    totals = [0] * 7
    for name, image, start in images(options.real, options.generated):
        address = ["-a", "0x" + start]
        out = run(options.vorn, address, image)
        lines, short, cut = text_faults(out.stdout)
        after = definitions(out.stdout)
        before = definitions(run(options.old, address, image).stdout) if options.old else ("-", "-")
        checks = [run(options.vorn, address + ["--check", "-o", "/dev/null"] + extra, image).returncode == 0
                  for extra in ([], ["-l"])]
        ratio = timed(options.vorn, address, image) / timed(options.vorn, address + ["-m", "all"], image)
        ok = all(checks)
        failed = failed or not ok or short or cut
        print(f"| {name} | {lines} | {short} | {cut} | {before[0]} | {before[1]} | {after[0]} | {after[1]} | "
              f"{'pass' if ok else 'FAIL'} | {ratio:.2f} |")
        values = [lines, short, cut, before[0], before[1], after[0], after[1]]
        totals = [t + v if isinstance(v, int) else t for t, v in zip(totals, values)]
    print(f"| all | {totals[0]} | {totals[1]} | {totals[2]} | {totals[3] or '-'} | {totals[4] or '-'} | "
          f"{totals[5]} | {totals[6]} | | |")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
