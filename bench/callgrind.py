"""The instruction count of one run under valgrind's callgrind (repeatable,
unlike the time), for the bench scripts."""

import re
import subprocess


def instructions(command, work):
    """The instructions callgrind counts for one run of `command` in `work`."""
    result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + command,
                            cwd=work, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    found = re.search(r"Collected : (\d+)", result.stderr)
    if not found:
        raise RuntimeError(f"no count for {command}: {result.stderr[-400:]}")
    return int(found.group(1))
