#!/usr/bin/env python3
"""Assembles the demo 6809 program into DEMO.BIN (next to this script).

The program is a tiny serial-port monitor at 16'1000: at reset it prints its
command list and the checksum of a byte table, then reads keys and runs the
command chosen through a jump table. It holds what the disassembler's area
detection is meant to tell apart: code reached by calls and branches, and
behind it a jump table, strings and a byte table that are data.

The assembler below knows only the instructions and addressing modes this
program uses; anything else is an error. Run with --list to see the listing.
"""

import pathlib
import sys

ORIGIN = 0x1000
ACIA_STATUS = 0xC000  # bit 0: a key is waiting, bit 1: ready to send
ACIA_DATA = 0xC001
CHECKSUM = 0x40  # direct-page RAM cell

# (label, mnemonic, operand, comment)
PROGRAM = [
    ("START", "LDS", "#$1F00", "stack below the top of RAM"),
    ("", "BSR", "HELP", "show the commands at reset"),
    ("", "BSR", "SUM", "and the checksum of the mask table"),
    ("", "BRA", "LOOP", "then serve the keys"),
    ("HELP", "LDX", "#HELPTX", ""),
    ("", "BRA", "PUTS", "PUTS returns for us"),
    ("SUM", "LDX", "#MASKS", "add up the eight masks"),
    ("", "LDB", "#8", ""),
    ("", "CLRA", "", ""),
    ("SUM1", "ADDA", ",X+", ""),
    ("", "DECB", "", ""),
    ("", "BNE", "SUM1", ""),
    ("", "STA", "<CHECKSUM", "keep it in RAM"),
    ("PUTHEX", "PSHS", "A", "print A as two hex digits"),
    ("", "LSRA", "", ""),
    ("", "LSRA", "", ""),
    ("", "LSRA", "", ""),
    ("", "LSRA", "", ""),
    ("", "BSR", "PUTDIG", "high digit"),
    ("", "PULS", "A", ""),
    ("", "ANDA", "#$0F", "low digit"),
    ("PUTDIG", "LDX", "#HEXDIG", ""),
    ("", "LDA", "A,X", ""),
    ("", "BRA", "PUTC", ""),
    ("PUTS", "LDA", ",X+", "print the string at X up to a zero byte"),
    ("", "BEQ", "PUTS9", ""),
    ("", "BSR", "PUTC", ""),
    ("", "BRA", "PUTS", ""),
    ("PUTS9", "RTS", "", ""),
    ("PUTC", "LDB", "ACIA_STATUS", "wait until the port can send"),
    ("", "BITB", "#$02", ""),
    ("", "BEQ", "PUTC", ""),
    ("", "STA", "ACIA_DATA", ""),
    ("", "RTS", "", ""),
    ("GETKEY", "LDB", "ACIA_STATUS", "wait for a key"),
    ("", "BITB", "#$01", ""),
    ("", "BEQ", "GETKEY", ""),
    ("", "LDA", "ACIA_DATA", ""),
    ("", "RTS", "", ""),
    ("LOOP", "JSR", "GETKEY", "A = next key"),
    ("", "SUBA", "#'0'", "keys 0 to 2 choose a command"),
    ("", "CMPA", "#2", ""),
    ("", "BHI", "LOOP", "ignore any other key"),
    ("", "ASLA", "", "two bytes per table entry"),
    ("", "LDX", "#JTAB", ""),
    ("", "JSR", "[A,X]", "run the command"),
    ("", "BRA", "LOOP", "the code ends here: what follows is data"),
    ("JTAB", "FDB", "HELP,SUM,START", "the commands 0, 1 and 2"),
    ("HELPTX", "FCC", "0=HELP 1=SUM 2=RESTART", ""),
    ("", "FCB", "$0D,$0A,0", "CR LF and the end mark"),
    ("HEXDIG", "FCC", "0123456789ABCDEF", ""),
    ("MASKS", "FCB", "$01,$02,$04,$08,$10,$20,$40,$80", "one bit each"),
    ("", "FCB", "0,0,0,0", "spare"),
]

SYMBOLS = {"ACIA_STATUS": ACIA_STATUS, "ACIA_DATA": ACIA_DATA, "CHECKSUM": CHECKSUM}

# mnemonic: {mode: opcode bytes}; an immediate mode gives its operand size.
OPCODES = {
    "ADDA": {"idx": b"\xab"},
    "ANDA": {"imm8": b"\x84"},
    "ASLA": {"inh": b"\x48"},
    "BEQ": {"rel": b"\x27"},
    "BHI": {"rel": b"\x22"},
    "BITB": {"imm8": b"\xc5"},
    "BNE": {"rel": b"\x26"},
    "BRA": {"rel": b"\x20"},
    "BSR": {"rel": b"\x8d"},
    "CLRA": {"inh": b"\x4f"},
    "CMPA": {"imm8": b"\x81"},
    "DECB": {"inh": b"\x5a"},
    "JSR": {"ext": b"\xbd", "idx": b"\xad"},
    "LDA": {"idx": b"\xa6", "ext": b"\xb6"},
    "LDB": {"imm8": b"\xc6", "ext": b"\xf6"},
    "LDS": {"imm16": b"\x10\xce"},
    "LDX": {"imm16": b"\x8e"},
    "LSRA": {"inh": b"\x44"},
    "PSHS": {"regs": b"\x34"},
    "PULS": {"regs": b"\x35"},
    "RTS": {"inh": b"\x39"},
    "STA": {"dir": b"\x97", "ext": b"\xb7"},
    "SUBA": {"imm8": b"\x80"},
}

# The indexed forms used, with their post-bytes.
INDEXED = {",X+": 0x80, "A,X": 0x86, "[A,X]": 0x96}
STACK_REGISTERS = {"CC": 0x01, "A": 0x02, "B": 0x04, "DP": 0x08, "X": 0x10, "Y": 0x20, "U": 0x40, "PC": 0x80}


def value_of(text, labels):
    if text.startswith("$"):
        return int(text[1:], 16)
    if len(text) == 3 and text[0] == text[2] == "'":
        return ord(text[1])
    if text.isdigit():
        return int(text)
    if text in SYMBOLS:
        return SYMBOLS[text]
    return labels.get(text, 0)  # unknown in the first pass


def encode_instruction(mnemonic, operand, address, labels, final):
    forms = OPCODES[mnemonic]
    if "inh" in forms:
        return forms["inh"]
    if "regs" in forms:
        mask = sum(STACK_REGISTERS[name] for name in operand.split(","))
        return forms["regs"] + bytes([mask])
    if operand in INDEXED:
        return forms["idx"] + bytes([INDEXED[operand]])
    if operand.startswith("#"):
        value = value_of(operand[1:], labels)
        if "imm8" in forms:
            return forms["imm8"] + bytes([value & 0xFF])
        return forms["imm16"] + value.to_bytes(2, "big")
    if operand.startswith("<"):
        return forms["dir"] + bytes([value_of(operand[1:], labels) & 0xFF])
    if "rel" in forms:
        opcode = forms["rel"]
        offset = value_of(operand, labels) - (address + len(opcode) + 1)
        if final and not -128 <= offset <= 127:
            raise ValueError(f"branch to {operand} out of range at {address:04X}")
        return opcode + bytes([offset & 0xFF])
    return forms["ext"] + value_of(operand, labels).to_bytes(2, "big")


def encode_data(directive, operand, labels):
    if directive == "FCC":
        return operand.encode("ascii")
    items = [value_of(item, labels) for item in operand.split(",")]
    if directive == "FCB":
        return bytes(items)
    return b"".join(item.to_bytes(2, "big") for item in items)  # FDB


def assemble(program):
    """Two passes: the first finds the labels, the second the final bytes."""
    labels = {}
    for final in (False, True):
        address, lines = ORIGIN, []
        for label, mnemonic, operand, comment in program:
            if label:
                labels[label] = address
            if mnemonic in ("FCB", "FCC", "FDB"):
                code = encode_data(mnemonic, operand, labels)
            else:
                code = encode_instruction(mnemonic, operand, address, labels, final)
            lines.append((address, code, label, mnemonic, operand, comment))
            address += len(code)
    return lines


def main():
    lines = assemble(PROGRAM)
    image = b"".join(code for _, code, *_ in lines)
    target = pathlib.Path(__file__).resolve().parent / "DEMO.BIN"
    target.write_bytes(image)
    if "--list" in sys.argv[1:]:
        for address, code, label, mnemonic, operand, comment in lines:
            shown = code.hex().upper()
            shown = shown if len(shown) <= 12 else shown[:10] + ".."
            print(f"{address:04X}  {shown:<12} {label:<7} {mnemonic:<5} {operand:<24} {comment}".rstrip())
    print(f"{target.name}: {len(image)} bytes at 16'{ORIGIN:04X}", file=sys.stderr)


if __name__ == "__main__":
    main()
