"""Plausible 6809 images for the benchmark: routines of valid instructions
with branches, calls, jumps, strings and tables, the way a ROM is laid out."""

import random

START = 0x0000


def _word(value):
    return [(value >> 8) & 0xFF, value & 0xFF]


def _routine(rng, address, routines):
    """One routine at `address`: straight code with short branches back into
    itself, calls to earlier routines, and at the end an RTS, a tail jump or a
    branch back to its start."""
    code = []
    body = rng.randrange(6, 40)
    for _ in range(body):
        kind = rng.randrange(12)
        here = address + len(code)
        if kind == 0:
            code += [0x86, rng.randrange(256)]                      # LDA #
        elif kind == 1:
            code += [0xB7] + _word(rng.randrange(0x8000, 0x9000))    # STA extended
        elif kind == 2:
            code += [0x8E] + _word(rng.randrange(0x10000))           # LDX #
        elif kind == 3:
            code += [0xA6, rng.choice([0x80, 0x84, 0x05, 0x1F])]    # LDA indexed
        elif kind == 4:
            code += [0x96, rng.randrange(256)]                      # LDA direct
        elif kind == 5 and routines:
            code += [0xBD] + _word(rng.choice(routines))            # JSR earlier routine
        elif kind == 6 and code:
            back = -(len(code) + 2)                                 # BNE to the routine start
            code += [0x26, back & 0xFF]
        elif kind == 7:
            code += [0x34, 0x16]                                    # PSHS X,B,A
            code += [0x35, 0x16]                                    # PULS X,B,A
        elif kind == 8:
            code += [0x10, 0x8E] + _word(rng.randrange(0x10000))     # LDY #
        elif kind == 9:
            code += [0x1F, 0x89]                                    # TFR A,B
        elif kind == 10:
            code += [0xC1, rng.randrange(256), 0x27, 0x02, 0x5C, 0x12]  # CMPB #, BEQ over INCB, NOP
        else:
            code += [0x4F]                                          # CLRA
        del here
    ending = rng.randrange(3)
    if ending == 0 and routines:
        code += [0x7E] + _word(rng.choice(routines))                # JMP: a tail call
    elif ending == 1:
        code += [0x20, (-(len(code) + 2)) & 0xFF]                   # BRA: a loop back to the start
    else:
        code.append(0x39)                                           # RTS
    return code


def _string(rng):
    words = ["READY", "ERROR", "MONITOR", "BREAK", "TAPE", "LOAD", "SAVE", "OK"]
    text = " ".join(rng.choice(words) for _ in range(rng.randrange(1, 5)))
    return list(text.encode("ascii")) + [0x0D, 0x00]


def plausible_image(size, seed):
    """`size` bytes: routines, each now and then followed by a string or a table."""
    rng = random.Random(seed)
    image = [0x7E, 0x00, 0x03]                                      # JMP to the first routine
    routines = []
    while len(image) < size:
        address = (START + len(image)) & 0xFFFF
        routines.append(address)
        routines = routines[-64:]
        image += _routine(rng, address, routines)
        roll = rng.randrange(4)
        if roll == 0:
            image += _string(rng)
        elif roll == 1:
            for _ in range(rng.randrange(2, 9)):
                image += _word(rng.choice(routines))                # a jump table
        elif roll == 2:
            image += [rng.randrange(256) for _ in range(rng.randrange(4, 24))]
    return bytes(image[:size])
