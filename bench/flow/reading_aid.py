#!/usr/bin/env python3
"""What a reader of a flow listing notices, as hint lines to review.

    reading_aid.py LISTING      (the text of `vorn dis -l`, flow mode)

Works on the listing alone, as a user reading it would, and prints one
proposed hint line per finding with the reason as a comment:
- a branch, jump or call whose target the listing shows as data: `entry`;
- an address loaded and at once stored (a handler put in a RAM vector) that
  the listing shows as data other than a fill: `entry`;
- a pointer that `JSR [addr]` or `JMP [addr]` reads, lying inside what the
  listing shows as an instruction: `pointers`;
- in a table of keyword records (a keyword with its last letter's high bit
  set, then the address of its routine), a record whose address the listing
  shows as bytes next to a record whose address it shows as a word:
  `pointers`.
An image without a vector table starts at its first byte, and an entry given
replaces that one: then the first byte is proposed too.
The lines are proposals: the reader checks each against the listing before
keeping it.
"""

import re
import sys

LINE = re.compile(r"^([0-9A-F]{4})\t([0-9A-F]*)\t+([^\t]+)\t?([^;]*)")
TARGET = re.compile(r"(?:R8|R16|16)\^A_([0-9A-F]{4})")
IMMEDIATE = re.compile(r"^#(?:I16\^I_|R(?:8|16)\^[A-Z]_)([0-9A-F]{4}),(IX|IY|US|SS|AB)$")
POINTER = re.compile(r"^\{16\^V_([0-9A-F]{4})\}$")


def read(text):
    rows, text_of = [], {}
    for line in text.splitlines():
        match = LINE.match(line)
        if match:
            address, data = int(match.group(1), 16), bytes.fromhex(match.group(2))
            rows.append((address, len(data), match.group(3).strip(), match.group(4).strip()))
            text_of[address] = data
    return rows, text_of


def data_at(rows):
    """Addresses where a data line starts."""
    return {address for address, _, mnemonic, _ in rows if mnemonic.startswith(".")}


def branches_into_data(rows, data):
    for address, _, mnemonic, operand in rows:
        if mnemonic.startswith("."):
            continue
        match = TARGET.search(operand)
        if match and int(match.group(1), 16) in data:
            yield int(match.group(1), 16), f"{mnemonic} at {address:04X} goes there"


def installed_handlers(rows, data, fills):
    for (address, _, mnemonic, operand), (_, _, next_mnemonic, next_operand) in zip(rows, rows[1:]):
        match = IMMEDIATE.match(operand)
        if mnemonic != "MOVE" or not match or next_mnemonic != "MOVE":
            continue
        register = match.group(2)
        stored = next_operand.startswith(register + ",") and ("V_" in next_operand or "{" in next_operand)
        target = int(match.group(1), 16)
        if stored and target in data and target not in fills:
            yield target, f"loaded into {register} at {address:04X} and stored"


def pointers_inside_instructions(rows):
    code = set()
    for address, length, mnemonic, _ in rows:
        if not mnemonic.startswith("."):
            code.update(range(address, address + length))
    for address, _, mnemonic, operand in rows:
        match = POINTER.match(operand)
        if mnemonic in ("CALL", "JUMP") and match and int(match.group(1), 16) in code:
            yield int(match.group(1), 16), f"{mnemonic} at {address:04X} reads it"


def inside(rows, value):
    return bool(rows) and rows[0][0] <= value <= rows[-1][0] + rows[-1][1] - 1


def data_bytes(rows, text_of):
    """The bytes the listing shows as data, by address; the words of its .16 lines, and their bytes."""
    data, words, table = {}, set(), set()
    for address, length, mnemonic, _ in rows:
        if mnemonic.startswith("."):
            for k in range(length):
                data[address + k] = text_of[address][k]
        if mnemonic == ".16":
            words.update(range(address, address + length, 2))
            table.update(range(address, address + length))
    return data, words, table


def keyword_before(data, address):
    """True when a keyword (letters, the last one's high bit set) ends right before `address`."""
    last, letter = data.get(address - 1), data.get(address - 2)
    return last is not None and 0xC1 <= last <= 0xDA and letter is not None and 0x20 <= letter < 0x7F


def next_word(data, address):
    """The address of the word behind the keyword that starts at `address`, or None."""
    while 0x20 <= data.get(address, 0) < 0x7F:
        address += 1
    return address + 1 if 0xC1 <= data.get(address, 0) <= 0xDA else None


def previous_word(data, address):
    """The address of the word before the keyword that ends right before `address`."""
    start = address - 1
    while 0x20 <= data.get(start - 1, 0) < 0x7F:
        start -= 1
    return start - 2


def unread_records(rows, text_of):
    data, words, table = data_bytes(rows, text_of)
    for address in sorted(data):
        if address in table or address + 1 not in data or not keyword_before(data, address):
            continue
        value = data[address] << 8 | data[address + 1]
        following = next_word(data, address + 2)
        neighbour = following in words or previous_word(data, address) in words
        if inside(rows, value) and neighbour:
            yield address, f"the address of a keyword's routine ({value:04X}), in a table of records"


def proposals(text):
    """The hint lines the listing `text` suggests, each with its reason as a comment."""
    rows, text_of = read(text)
    data = data_at(rows)
    fills = {address for address, _, mnemonic, _ in rows if mnemonic == ".FILL.8"}
    findings = [("entry", *finding) for finding in branches_into_data(rows, data)]
    findings += [("entry", *finding) for finding in installed_handlers(rows, data, fills)]
    findings += [("pointers", *finding) for finding in pointers_inside_instructions(rows)]
    findings += [("pointers", *finding) for finding in unread_records(rows, text_of)]
    vectors = any(address <= 0xFFFE < address + length for address, length, _, _ in rows)
    if rows and not vectors and any(kind == "entry" for kind, _, _ in findings):
        findings.insert(0, ("entry", rows[0][0], "the first byte: an entry given replaces it"))
    lines, seen = [], set()
    for kind, address, why in findings:
        if (kind, address) in seen:
            continue
        seen.add((kind, address))
        where = f"${address:04X}" if kind == "entry" else f"${address:04X}-${address + 1:04X}"
        lines.append(f"{kind} {where}  # {why}")
    return lines


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[1], encoding="latin-1") as handle:
        for line in proposals(handle.read()):
            print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
