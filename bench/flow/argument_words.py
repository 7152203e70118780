#!/usr/bin/env python3
"""Word lines of the flow mode, of this vorn and of another (--old, before a
change): on each image the `.16` lines of both and whether `vorn dis --check`
passes plain and as a listing.

    bench/flow/argument_words.py VORN --old OLD_VORN [--real DIR] [--generated DIR]
"""
import argparse
import re
import subprocess
import sys

from readable import images  # the real programs and the generated images, each with its start


def run(vorn, args, image):
    return subprocess.run([vorn, "dis", *args, str(image)], capture_output=True, text=True)


def word_lines(text):
    return len(re.findall(r"^(?:[^\t\n]*)\t\.16\t", text, re.M))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("vorn")
    parser.add_argument("--old", required=True)
    parser.add_argument("--real")
    parser.add_argument("--generated")
    options = parser.parse_args()
    print("| image | .16 lines before | .16 lines after | check |")
    print("|---|---|---|---|")
    failed = False
    before_total = after_total = 0
    for name, image, start in images(options.real, options.generated):
        address = ["-a", "0x" + start]
        before = word_lines(run(options.old, address, image).stdout)
        after = word_lines(run(options.vorn, address, image).stdout)
        ok = all(run(options.vorn, address + ["--check", "-o", "/dev/null"] + extra, image).returncode == 0
                 for extra in ([], ["-l"]))
        failed = failed or not ok
        before_total += before
        after_total += after
        print(f"| {name} | {before} | {after} | {'pass' if ok else 'FAIL'} |")
    print(f"| all | {before_total} | {after_total} | |")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
