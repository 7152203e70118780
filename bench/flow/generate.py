#!/usr/bin/env python3
"""Generates 6809 programs whose layout is known, with their byte maps.

    generate.py OUTDIR [--set tuning|heldout|fresh|all]

writes NAME.BIN, NAME.MAP (the byte map, see README.md) and NAME.ARGS (the
start address) for every image of the set, and DEMO (the example program,
its map derived from examples/make_example.py).

The programs hold what ROMs hold: a vector table at FFF2-FFFF, a main loop
that dispatches through JSR [A,X] / JMP [B,X] jump tables, routines reached
only from those tables, an SWI handler that reads a function-code byte
behind the SWI, a print routine that pulls its return address and returns
past the inline string, strings and byte tables behind the routines that
use them, word tables, fills of unused space, and position-independent
programs that reach their tables with LEAX TABLE,PCR and dispatch through
PC-relative offset tables. Every byte's class comes from the assembler.
"""

import argparse
import pathlib
import random
import sys

import asm6809 as A

TUNING_SEEDS = [1, 2, 3, 4, 5, 6, 7, 8]
HELDOUT_SEEDS = [1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008]
# A second held-out set, for rules added after the first one had been looked at.
FRESH_SEEDS = [2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008]
PROFILES = ["monitor", "interpreter", "pic", "datahev"]

ACIA_STATUS, ACIA_DATA = 0xA000, 0xA001
WORDS_TEXT = ("READY ERROR SYNTAX LOAD SAVE RUN LIST PRINT GOTO MEMORY DUMP FILL MOVE TAPE BREAK "
              "REGISTER ADDRESS CHECKSUM OK BAD COMMAND STACK TRACE BOOT DISK DRIVE SECTOR").split()

# Simple instructions: (weight, builder(rng, program) -> Item).
INHERENT = [0x4F, 0x5F, 0x4C, 0x5C, 0x4A, 0x5A, 0x48, 0x58, 0x44, 0x54, 0x43, 0x53, 0x40, 0x50, 0x4D,
            0x5D, 0x46, 0x56, 0x49, 0x59, 0x47, 0x57, 0x3A, 0x3D, 0x1D, 0x19, 0x12]
IMM8 = [0x86, 0xC6, 0x8B, 0xCB, 0x80, 0xC0, 0x81, 0xC1, 0x84, 0xC4, 0x8A, 0xCA, 0x88, 0xC8, 0x85, 0xC5,
        0x89, 0xC9, 0x82, 0xC2]
IMM16 = [[0x8E], [0xCC], [0xCE], [0x10, 0x8E], [0x8C], [0xC3], [0x83], [0x10, 0x83], [0x10, 0x8C],
         [0x11, 0x83]]
DIRECT = [[0x96], [0x97], [0xD6], [0xD7], [0xDC], [0xDD], [0x9E], [0x9F], [0x0C], [0x0A], [0x0F],
          [0x0D], [0x9B], [0x91], [0xDE], [0xDF], [0x10, 0x9E], [0x10, 0x9F], [0x94], [0xD4], [0x03]]
EXTENDED = [[0xB6], [0xB7], [0xF6], [0xF7], [0xFC], [0xFD], [0xBE], [0xBF], [0x7C], [0x7A], [0x7F],
            [0x7D], [0xBB], [0xB1], [0xFE], [0xFF], [0x10, 0xBE], [0x10, 0xBF], [0x10, 0xFE], [0x73]]
INDEXED = [[0xA6], [0xA7], [0xE6], [0xE7], [0xEC], [0xED], [0xAE], [0xAF], [0xEE], [0xEF], [0x30],
           [0x31], [0x33], [0x6F], [0x6C], [0x6D], [0xA1], [0xAB], [0xE1], [0x10, 0xAE], [0x10, 0xAF],
           [0x6A], [0x64]]
INDEX_FORMS = [",R", ",R+", ",R++", ",-R", ",--R", "n,R", "n,R", "n,R", "A,R", "B,R", "D,R", "[,R]", "[n,R]"]
TRANSFERS = [0x89, 0x98, 0x12, 0x21, 0x01, 0x10, 0x8B, 0x41, 0x14, 0x02, 0x30, 0x13]
CONDITIONALS = ["BNE", "BEQ", "BCC", "BCS", "BPL", "BMI", "BHI", "BLS", "BGE", "BLT", "BGT", "BLE", "BVC"]


class Program:
    """Collects routines and data objects with fresh label names."""

    def __init__(self, rng, profile, size):
        self.rng, self.profile, self.size = rng, profile, size
        self.pic = profile == "pic"
        self.counter = 0
        self.nesting = 0  # how deep inside the routines of a jump table
        self.data_rate = rng.uniform(0.15, 1.0)  # how often a statement brings data with it
        self.routines = []  # (name, items), in the order they are placed
        self.shared_data = []  # data objects placed apart from any routine
        self.pending = []  # data objects to put right after the current routine
        self.callable = []  # routines that may be called (they return)
        self.uncalled = []  # callable routines nothing refers to yet
        self.print_string = None
        self.print_inline = None
        self.put_char = None

    def label(self, stem):
        self.counter += 1
        return f"{stem}{self.counter}"

    def estimated_size(self):
        total = sum(item.size() for _, items in self.routines for item in items)
        return total + sum(item.size() for items in self.shared_data for item in items)

    # --- data objects -------------------------------------------------------
    def place_data(self, items):
        if self.rng.random() < 0.6:
            self.pending.append(items)
        else:
            self.shared_data.append(items)

    def string_object(self):
        name = self.label("STR")
        text = " ".join(self.rng.choice(WORDS_TEXT) for _ in range(self.rng.randint(1, 4)))
        styles = ["high"] * 3 if self.profile == "interpreter" else ["zero", "zero", "crlf", "high", "eot"]
        style = self.rng.choice(styles)
        data = text.encode()
        if style == "zero":
            body, tail = data, b"\x00"
        elif style == "crlf":
            body, tail = data, b"\r\n\x00"
        elif style == "eot":
            body, tail = data, b"\x04"
        else:
            body, tail = data[:-1], bytes([data[-1] | 0x80])
        items = [A.Label(name), A.Data(body + tail, A.STRING)]
        return name, items

    def byte_table(self, length=None):
        name = self.label("TBL")
        length = length or self.rng.randint(4, 48)
        kind = self.rng.random()
        if kind < 0.5:
            data = bytes(self.rng.randrange(256) for _ in range(length))
        elif kind < 0.75:
            data = bytes(sorted(self.rng.randrange(256) for _ in range(length)))
        else:
            data = bytes(1 << (i % 8) for i in range(length))
        return name, [A.Label(name), A.Data(data)]

    def word_table(self):
        name = self.label("WRD")
        values = [self.rng.randrange(0x10000) for _ in range(self.rng.randint(2, 12))]
        return name, [A.Label(name), A.Words(values)]

    # --- instructions -------------------------------------------------------
    def address_value(self):
        return self.rng.choice([self.rng.randrange(0x0100, 0x8000), ACIA_STATUS, ACIA_DATA])

    def simple(self):
        rng = self.rng
        pick = rng.random()
        if pick < 0.18:
            return A.inh(rng.choice(INHERENT))
        if pick < 0.36:
            return A.imm8(rng.choice(IMM8), rng.randrange(256))
        if pick < 0.46:
            return A.imm16(rng.choice(IMM16), rng.randrange(0x10000))
        if pick < 0.60:
            return A.direct(rng.choice(DIRECT), rng.randrange(256))
        if pick < 0.70 and not self.pic:
            return A.extended(rng.choice(EXTENDED), self.address_value())
        if pick < 0.90:
            form = rng.choice(INDEX_FORMS)
            offset = rng.choice([rng.randint(-16, 15), rng.randint(-128, 127), rng.randint(-2000, 2000)])
            return A.indexed(rng.choice(INDEXED), form, rng.choice("XXXYUS"), offset)
        if pick < 0.95:
            return A.Fixed([rng.choice([0x1F, 0x1E]), rng.choice(TRANSFERS)])
        return A.Fixed([rng.choice([0x34, 0x36]), rng.choice([0x02, 0x04, 0x06, 0x10, 0x16, 0x36, 0x20])])

    def simple_run(self, low=1, high=4):
        return [self.simple() for _ in range(self.rng.randint(low, high))]

    def load_address(self, target, register_opcode=0x8E, lea=0x30):
        """LDX #target, or LEAX target,PCR in a position-independent program."""
        if self.pic:
            return A.pcr([lea], target, long=True)
        return A.imm16([register_opcode], target)

    def call(self, target):
        if self.pic:
            return A.Branch("BSR", target) if self.rng.random() < 0.5 else A.LongBranch("BSR", target)
        pick = self.rng.random()
        if pick < 0.6:
            return A.extended([0xBD], target)
        if pick < 0.85:
            return A.Branch("BSR", target)
        return A.LongBranch("BSR", target)

    def jump(self, target):
        if self.pic or self.rng.random() < 0.3:
            return A.Branch("BRA", target)
        return A.extended([0x7E], target)

    # --- statements ---------------------------------------------------------
    def statement(self, depth):
        rng = self.rng
        choices = (["run"] * 8 + ["if"] * 3 + ["loop"] * 2 + ["call"] * 4
                   + ["print", "inline", "swi", "table", "dispatch", "pointer", "hook"])
        if self.profile == "interpreter":
            choices += ["dispatch", "table", "pointer", "keywords"]
        kind = rng.choice(choices)
        if kind in ("print", "inline", "table") and rng.random() > self.data_rate:
            kind = "run"
        if depth > 1 and kind in ("if", "loop"):
            kind = "run"
        if kind == "if":
            skip = self.label("SKP")
            body = self.simple_run(1, 2) + [A.Branch(rng.choice(CONDITIONALS), skip)]
            for _ in range(rng.randint(1, 3)):
                body += self.statement(depth + 1)
            return body + [A.Label(skip)]
        if kind == "loop":
            top = self.label("LP")
            body = [A.imm8(rng.choice([0xC6, 0x86]), rng.randint(2, 40)), A.Label(top)]
            for _ in range(rng.randint(1, 3)):
                body += self.statement(depth + 1)
            return body + [A.inh(rng.choice([0x5A, 0x4A])), A.Branch("BNE", top)]
        if kind == "call" and self.callable:
            return [self.call(self.callee())]
        if kind == "print" and self.print_string:
            name, items = self.string_object()
            self.place_data(items)
            return [self.load_address(name), self.call(self.print_string)]
        if kind == "inline" and self.print_inline:
            name, items = self.string_object()
            return [self.call(self.print_inline)] + items[1:]
        if kind == "swi" and self.profile in ("monitor", "pic"):
            opcode = [0x3F] if self.profile == "monitor" else [0x10, 0x3F]
            return [A.Fixed(opcode), A.Data([rng.randrange(self.swi_count())])]
        if kind == "table":
            name, items = self.byte_table() if rng.random() < 0.7 else self.word_table()
            self.place_data(items)
            index = rng.choice([A.indexed([0xA6], "B,R"), A.indexed([0xE6], "A,R"), A.indexed([0xEC], ",R")])
            return [self.load_address(name), index]
        if kind == "dispatch" and depth == 0 and not self.nesting and len(self.callable) >= 3:
            return self.dispatch(returns=True)
        if kind == "pointer" and self.callable and not self.pic and rng.random() < 0.5:
            name = self.label("PTR")
            self.shared_data.append([A.Label(name), A.Words([self.callee()])])
            return [A.extended_indirect([0xAD], name)]
        if kind == "hook" and not self.nesting:
            return self.hook()
        if kind == "keywords" and not self.nesting:
            return self.keyword_table()
        return self.simple_run()

    def hook(self):
        """Installs a handler in a RAM vector: the handler is reached only through RAM."""
        handler = self.new_table_routine(ending=self.rng.choice(["return", "rti"]))
        store = A.direct([0x9F], self.rng.randrange(0x10, 0x80)) if self.rng.random() < 0.5 else A.extended([0xBF], 0x0100)
        return [self.load_address(handler), store]

    def keyword_table(self):
        """Records of a keyword (last letter with its high bit) and the address of its routine;
        the code searches the records and calls through the word found."""
        table = self.label("KEY")
        records = []
        for _ in range(self.rng.randint(3, 10)):
            word = self.rng.choice(WORDS_TEXT).encode()
            records += [A.Data(word[:-1] + bytes([word[-1] | 0x80]), A.STRING), A.Words([self.new_table_routine()])]
        self.place_data([A.Label(table)] + records)
        loop = self.label("KLP")
        return [self.load_address(table), A.Label(loop), A.indexed([0xA6], ",R+"), A.Branch("BPL", loop),
                A.indexed([0xAD], "[,R]")]

    def callee(self):
        """A routine to call: often one that nothing calls yet."""
        if self.uncalled and self.rng.random() < 0.5:
            return self.uncalled.pop(self.rng.randrange(len(self.uncalled)))
        name = self.rng.choice(self.callable)
        if name in self.uncalled:
            self.uncalled.remove(name)
        return name

    def swi_count(self):
        return 8

    def dispatch(self, returns):
        """A jump table: absolute through JSR [A,X] / JMP [B,X], or PC-relative offsets."""
        rng = self.rng
        count = rng.randint(2, 8)
        targets = [self.new_table_routine() for _ in range(count)]
        table = self.label("JT")
        code = [A.imm8([0x81], count - 1), A.Branch("BHI", ("", 0))]  # patched below
        skip = self.label("BAD")
        code[1] = A.Branch("BHI", skip)
        register = rng.choice(["A", "B"])
        code.append(A.inh([0x48] if register == "A" else [0x58]))
        if self.pic:
            code.append(A.pcr([0x30], table, long=True))
            if rng.random() < 0.5:
                entries = A.Offsets(targets, base=table)
                code.append(A.indexed([0xEC], f"{register},R"))  # LDD A,X: the offset
            else:
                entries = A.Offsets(targets, base=None)
                code.append(A.indexed([0x30], f"{register},R"))  # LEAX A,X: the entry's own word
                code.append(A.indexed([0xEC], ",R"))
            code.append(A.indexed([0xAD] if returns else [0x6E], "D,R"))  # JSR/JMP D,X
        else:
            code.append(A.imm16([0x8E], table))
            code.append(A.indexed([0xAD] if returns else [0x6E], f"[{register},R]"))
            entries = A.Words(targets)
        self.place_data([A.Label(table), entries])
        return code + [A.Label(skip)]

    def new_table_routine(self, ending="return"):
        name = self.label("CMD")
        self.nesting += 1
        self.build_routine(name, ending=ending)
        self.nesting -= 1
        return name

    # --- routines -----------------------------------------------------------
    def build_routine(self, name, ending=None, statements=None, prologue=(), epilogue=None):
        rng = self.rng
        saved = self.pending
        self.pending = []
        pushed = rng.choice([0x10, 0x16, 0x06, 0x30, 0x36]) if rng.random() < 0.2 else None
        items = [A.Label(name)] + list(prologue)
        if pushed:
            items.append(A.Fixed([0x34, pushed]))
        for _ in range(statements or rng.randint(3, 9)):
            items += self.statement(0)
        ending = ending or rng.choice(["return"] * 6 + ["tail", "dispatch"])
        if ending == "dispatch" and len(self.callable) >= 3 and not self.nesting:
            items += self.dispatch(returns=False)
            ending = "return"
        if epilogue is not None:
            items += epilogue
        elif ending == "tail" and self.callable:
            if pushed:
                items.append(A.Fixed([0x35, pushed]))
            items.append(self.jump(self.callee()))
        elif ending == "rti":
            if pushed:
                items.append(A.Fixed([0x35, pushed]))
            items.append(A.inh(0x3B))
        elif pushed:
            items.append(A.Fixed([0x35, pushed | 0x80]))  # PULS ...,PC
        else:
            items.append(A.inh(0x39))
        for data in self.pending:
            items += data
        self.pending = saved
        self.routines.append((name, items))
        return name

    def library(self):
        """PUTC, PUTS (string at X) and PRINT (inline string after the call)."""
        name = "PUTC"
        wait = "PUTC1"
        items = [A.Label(name), A.Fixed([0x34, 0x04]), A.Label(wait)]
        items += [A.extended([0xF6], ACIA_STATUS) if not self.pic else A.direct([0xD6], 0x10),
                  A.imm8([0xC5], 0x02), A.Branch("BEQ", wait), A.Fixed([0x35, 0x04])]
        items += [A.extended([0xB7], ACIA_DATA) if not self.pic else A.direct([0x97], 0x11), A.inh(0x39)]
        self.routines.append((name, items))
        self.put_char = name
        self.callable.append(name)

        loop, done = "PUTS1", "PUTS2"
        items = [A.Label("PUTS"), A.Label(loop), A.indexed([0xA6], ",R+"), A.Branch("BEQ", done),
                 A.Fixed([0x34, 0x02]), A.imm8([0x84], 0x7F), self.call(name), A.Fixed([0x35, 0x02]),
                 A.Branch("BPL", loop), A.Label(done), A.inh(0x39)]
        self.routines.append(("PUTS", items))
        self.print_string = "PUTS"

        loop, done = "PRINT1", "PRINT2"
        items = [A.Label("PRINT"), A.Fixed([0x35, 0x10]), A.Label(loop), A.indexed([0xA6], ",R+"),
                 A.Branch("BEQ", done), A.imm8([0x81], 0x04), A.Branch("BEQ", done), A.Branch("BMI", done),
                 self.call(name), A.Branch("BRA", loop), A.Label(done)]
        if self.rng.random() < 0.5:
            items.append(A.indexed([0x6E], ",R"))  # JMP ,X: back behind the string
        else:
            items += [A.Fixed([0x34, 0x10]), A.inh(0x39)]
        self.routines.append(("PRINT", items))
        self.print_inline = "PRINT"
        # Inline strings end with 0, EOT or a high bit: PRINT stops at any of them.

    def swi_handler(self):
        """Reads the function code behind the SWI and calls through a table."""
        targets = [self.new_table_routine() for _ in range(self.swi_count())]
        table = "SWITBL"
        items = [A.Label("SWIH"), A.indexed([0xAE], "n,R", "S", 10), A.indexed([0xE6], ",R+"),
                 A.indexed([0xAF], "n,R", "S", 10), A.inh(0x58), A.imm16([0x8E], table),
                 A.indexed([0xAD], "[B,R]"), A.inh(0x3B), A.Label(table), A.Words(targets)]
        self.routines.append(("SWIH", items))

    def interrupt_handlers(self):
        names = {}
        for vector in ("IRQ", "FIRQ", "NMI"):
            if self.rng.random() < 0.3:
                # JMP [RAM]: the handler is installed at run time.
                name = vector + "H"
                self.routines.append((name, [A.Label(name), A.extended_indirect([0x6E], 0x0100 + 2 * len(names))]))
                names[vector] = name
            elif self.rng.random() < 0.7:
                names[vector] = self.build_routine(vector + "H", ending="rti", statements=self.rng.randint(1, 3))
        return names


def build(seed):
    """The program of a seed; a program that comes out too large is made again."""
    for attempt in range(20):
        try:
            return build_once(seed, attempt)
        except OverflowError:
            continue
    raise RuntimeError(f"seed {seed}: no program fits")


def build_once(seed, attempt):
    rng = random.Random(seed * 100 + attempt)
    profile = PROFILES[seed % len(PROFILES)]
    size = rng.choice([4096, 8192, 8192, 16384])
    program = Program(rng, profile, size)
    program.library()
    if profile == "monitor":
        program.swi_handler()
    budget = size * (0.5 if profile == "datahev" else rng.uniform(0.8, 0.95))
    while program.estimated_size() < budget:
        name = program.label("SUB")
        program.build_routine(name)
        program.callable.append(name)
        program.uncalled.append(name)
    handlers = program.interrupt_handlers() if profile != "pic" else {}
    # The main program: set-up calls, then a loop that dispatches on a key.
    loop = "MAIN"
    # The routines nothing calls yet are called at start-up; a few stay dead code.
    leftovers = [name for name in program.uncalled if rng.random() < 0.9]
    setup = [A.imm16([0x10, 0xCE], 0x7F00)] + [program.call(name) for name in leftovers]
    body = [A.Label(loop), program.call("PUTC")] + program.dispatch(returns=True) + [A.Branch("BRA", loop)]
    program.build_routine("RESET", prologue=setup, statements=1, epilogue=body)
    program.shared_data.extend(program.pending)  # the main loop's table, made outside any routine
    program.pending = []
    if profile == "datahev":
        while program.estimated_size() < size * 0.85:
            name, items = program.byte_table(rng.randint(64, 700))
            program.shared_data.append(items)
            if rng.random() < 0.3:
                program.shared_data.append([A.Data(b"\xff" * rng.randint(16, 300), A.FILL)])
    return layout(program, rng, size, handlers)


def layout(program, rng, size, handlers):
    """Orders the routines and data, pads, and adds the vector table."""
    rng.shuffle(program.routines)
    chunks = [items for _, items in program.routines]
    for data in program.shared_data:
        chunks.insert(rng.randrange(len(chunks) + 1), data)
    reset_first = [i for i, chunk in enumerate(chunks) if chunk is dict(program.routines)["RESET"]]
    origin = 0x10000 - size
    items = []
    if program.pic:
        # No vector table: the program starts with its first byte.
        reset = chunks.pop(reset_first[0])
        chunks.insert(0, reset)
        origin = 0x4000
    for chunk in chunks:
        items += chunk
        if rng.random() < 0.05 * program.data_rate:
            items.append(A.Data(bytes([rng.choice([0xFF, 0x00])]) * rng.randint(8, 120), A.FILL))
        if rng.random() < 0.04 * program.data_rate:
            items.append(A.Data(bytes(rng.randrange(256) for _ in range(rng.randint(4, 60))), A.GAP))
    if not program.pic:
        default = handlers.get("IRQ", "RESET")
        # FFF2 SWI3, FFF4 SWI2, FFF6 FIRQ, FFF8 IRQ, FFFA SWI, FFFC NMI, FFFE RESET
        table = [default, default, handlers.get("FIRQ", default), handlers.get("IRQ", default),
                 "SWIH" if program.profile == "monitor" else default, handlers.get("NMI", "RESET"), "RESET"]
        items += [A.Org(0xFFF2, rng.choice([0xFF, 0xFF, 0x00])), A.Words(table)]
    image, classes, labels = A.assemble(items, origin)
    if len(image) + origin > 0x10000:
        raise OverflowError("program too large")
    return origin, image, classes


def demo_map():
    """The example program and its byte map, from examples/make_example.py."""
    here = pathlib.Path(__file__).resolve().parent
    sys.path.insert(0, str(here.parent.parent / "examples"))
    import make_example as E

    lines = E.assemble(E.PROGRAM)
    image, classes = b"", ""
    kinds = {"FCC": A.STRING, "FCB": A.DATA, "FDB": A.WORDS}
    for _, code, _, mnemonic, _, _ in lines:
        image += code
        if mnemonic in kinds:
            classes += kinds[mnemonic] * len(code)
        else:
            classes += A.CODE_START + A.CODE_BYTE * (len(code) - 1)
    return E.ORIGIN, image, classes


def write_map(path, origin, classes):
    lines = [f"# byte map base={origin:04X} size={len(classes)}"]
    lines += [classes[i:i + 64] for i in range(0, len(classes), 64)]
    path.write_text("\n".join(lines) + "\n")


def write_image(outdir, name, origin, image, classes):
    assert len(image) == len(classes)
    (outdir / f"{name}.BIN").write_bytes(image)
    write_map(outdir / f"{name}.MAP", origin, classes)
    (outdir / f"{name}.ARGS").write_text(f"{origin:04X}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir")
    parser.add_argument("--set", choices=["tuning", "heldout", "fresh", "all"], default="tuning")
    args = parser.parse_args()
    outdir = pathlib.Path(args.outdir)
    outdir.mkdir(parents=True, exist_ok=True)
    seeds = {"tuning": TUNING_SEEDS, "heldout": HELDOUT_SEEDS, "fresh": FRESH_SEEDS,
             "all": TUNING_SEEDS + HELDOUT_SEEDS}[args.set]
    if args.set in ("tuning", "all"):
        write_image(outdir, "DEMO", *demo_map())
    for seed in seeds:
        name = f"T{seed:02d}" if seed in TUNING_SEEDS else f"{'H' if seed < 2000 else 'F'}{seed % 1000:02d}"
        write_image(outdir, name, *build(seed))
        print(name, PROFILES[seed % len(PROFILES)], file=sys.stderr)


if __name__ == "__main__":
    main()
