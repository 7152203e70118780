#!/usr/bin/env python3
"""Checks the hints files of the flow benchmark: every image has one, vorn
reads it without an error or a warning, and it holds at most ten hint lines,
all of them entry, after, args, pointers or offsets.

    check_hints.py VORN
"""

import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from measure import hint_lines  # noqa: E402

MOST_LINES = 10
ALLOWED = {"entry", "after", "args", "pointers", "offsets"}


def faults_of(vorn, folder, name):
    hints = HERE / "hints" / f"{name}.hints"
    if not hints.exists():
        return [f"{name}: no hints file"]
    faults = []
    words = [line.split("#", 1)[0].split() for line in hints.read_text().splitlines()]
    directives = [line[0] for line in words if line]
    if hint_lines(hints) > MOST_LINES:
        faults.append(f"{hints.name}: {hint_lines(hints)} hint lines, at most {MOST_LINES}")
    faults += [f"{hints.name}: {word} is not one of the benchmark's directives" for word in directives
               if word not in ALLOWED]
    base = (folder / f"{name}.ARGS").read_text().split()[0]
    done = subprocess.run([vorn, "dis", "--hints", str(hints), "-a", f"0x{base}", f"{name}.BIN"], cwd=folder,
                          capture_output=True, text=True, check=False)
    if done.returncode != 0 or done.stderr:
        faults.append(f"{hints.name}: status {done.returncode}: {done.stderr.strip()}")
    return faults


def main():
    vorn = str(pathlib.Path(sys.argv[1]).resolve())
    with tempfile.TemporaryDirectory(prefix="flowhints") as directory:
        folder = pathlib.Path(directory)
        subprocess.run([sys.executable, str(HERE / "generate.py"), directory, "--set", "all"], check=True,
                       capture_output=True)
        names = sorted(path.stem for path in folder.glob("*.MAP"))
        faults = [fault for name in names for fault in faults_of(vorn, folder, name)]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
