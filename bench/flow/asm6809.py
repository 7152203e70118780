"""A small 6809 assembler for the generated test programs.

It knows only the instruction forms the generator uses. Every item it
assembles also says what its bytes are (the first byte of an instruction,
a further instruction byte, data, a word table, a string, a fill, a gap),
so the byte map of a program comes out of the same pass as its bytes.

Operands that name addresses are ints, label names, or (label, addend).
Relative branches start short and grow to their long form where the target
is out of reach; `assemble` repeats until every size is settled.
"""

CODE_START, CODE_BYTE, DATA, WORDS, STRING, FILL, GAP = "C", "c", "D", "W", "S", "F", "G"

# Index registers in the indexed post-byte (bits 6-5).
INDEX_REGISTERS = {"X": 0x00, "Y": 0x20, "U": 0x40, "S": 0x60}

# Condition codes of the short branches (opcode 0x20 + code).
CONDITIONS = {
    "BRA": 0x20, "BRN": 0x21, "BHI": 0x22, "BLS": 0x23, "BCC": 0x24, "BCS": 0x25, "BNE": 0x26, "BEQ": 0x27,
    "BVC": 0x28, "BVS": 0x29, "BPL": 0x2A, "BMI": 0x2B, "BGE": 0x2C, "BLT": 0x2D, "BGT": 0x2E, "BLE": 0x2F,
}


def resolve(value, labels):
    if isinstance(value, int):
        return value & 0xFFFF
    if isinstance(value, tuple):
        return (labels.get(value[0], 0) + value[1]) & 0xFFFF
    return labels.get(value, 0)


class Item:
    """Something with a size that emits bytes and their classes."""

    def size(self):
        raise NotImplementedError

    def emit(self, address, labels):  # -> bytes
        raise NotImplementedError

    def classes(self, length):
        return CODE_START + CODE_BYTE * (length - 1)

    def grow(self, address, labels):  # True when it had to take a longer form
        return False


class Label(Item):
    def __init__(self, name):
        self.name = name

    def size(self):
        return 0

    def emit(self, address, labels):
        return b""


class Fixed(Item):
    """An instruction whose operand bytes follow from a function of the labels."""

    def __init__(self, opcode, operand_size=0, operand=None):
        self.opcode = bytes([opcode]) if isinstance(opcode, int) else bytes(opcode)
        self.operand_size = operand_size
        self.operand = operand  # function (address_after, labels) -> bytes

    def size(self):
        return len(self.opcode) + self.operand_size

    def emit(self, address, labels):
        tail = self.operand(address + self.size(), labels) if self.operand else b""
        assert len(tail) == self.operand_size
        return self.opcode + tail


def word(value):
    return bytes([(value >> 8) & 0xFF, value & 0xFF])


def inh(opcode):
    return Fixed(opcode)


def imm8(opcode, value):
    return Fixed(opcode, 1, lambda end, labels: bytes([resolve(value, labels) & 0xFF]))


def imm16(opcode, value):
    return Fixed(opcode, 2, lambda end, labels: word(resolve(value, labels)))


direct = imm8  # a direct address is one byte, written like an 8-bit immediate
extended = imm16  # and an extended one like a 16-bit immediate


def opcode_list(opcode):
    return [opcode] if isinstance(opcode, int) else list(opcode)


def post(opcode, postbyte):
    """Indexed with a post-byte and no further bytes."""
    return Fixed(opcode_list(opcode) + [postbyte])


def indexed(opcode, form, register="X", offset=0):
    """Indexed forms by name: ',R' ',R+' ',R++' ',-R' ',--R' 'n,R' 'A,R' 'B,R' 'D,R'
    and the indirect '[,R]' '[n,R]' '[A,R]' '[B,R]' '[D,R]' '[,R++]'."""
    rr = INDEX_REGISTERS[register]
    simple = {",R": 0x84, ",R+": 0x80, ",R++": 0x81, ",-R": 0x82, ",--R": 0x83, "A,R": 0x86, "B,R": 0x85,
              "D,R": 0x8B, "[,R]": 0x94, "[A,R]": 0x96, "[B,R]": 0x95, "[D,R]": 0x9B, "[,R++]": 0x91}
    if form in simple:
        return post(opcode, simple[form] | rr)
    indirect = form == "[n,R]"
    if not indirect and -16 <= offset <= 15:
        return post(opcode, rr | (offset & 0x1F))
    if -128 <= offset <= 127:
        return Fixed(opcode_list(opcode) + [(0x98 if indirect else 0x88) | rr], 1, lambda e, l: bytes([offset & 0xFF]))
    return Fixed(opcode_list(opcode) + [(0x99 if indirect else 0x89) | rr], 2, lambda e, l: word(offset))


def pcr(opcode, target, long=True, indirect=False):
    """n,PCR: the offset counts from the end of the instruction."""
    postbyte = (0x8D if long else 0x8C) | (0x10 if indirect else 0)

    def operand(end, labels):
        distance = (resolve(target, labels) - end) & 0xFFFF
        return word(distance) if long else bytes([distance & 0xFF])

    return Fixed(opcode_list(opcode) + [postbyte], 2 if long else 1, operand)


def extended_indirect(opcode, pointer):
    return Fixed(opcode_list(opcode) + [0x9F], 2, lambda end, labels: word(resolve(pointer, labels)))


class Branch(Item):
    """BRA, BSR and the conditional branches; long forms when out of reach."""

    def __init__(self, name, target):
        self.name, self.target, self.long = name, target, False

    def opcode(self):
        if self.name == "BSR":
            return [0x17] if self.long else [0x8D]
        if self.name == "BRA":
            return [0x16] if self.long else [0x20]
        return [0x10, CONDITIONS[self.name]] if self.long else [CONDITIONS[self.name]]

    def size(self):
        return len(self.opcode()) + (2 if self.long else 1)

    def emit(self, address, labels):
        end = address + self.size()
        distance = (resolve(self.target, labels) - end) & 0xFFFF
        tail = word(distance) if self.long else bytes([distance & 0xFF])
        return bytes(self.opcode()) + tail

    def grow(self, address, labels):
        if self.long or (isinstance(self.target, str) and self.target not in labels):
            return False
        distance = resolve(self.target, labels) - (address + self.size())
        distance = (distance + 0x8000) % 0x10000 - 0x8000
        if -128 <= distance <= 127:
            return False
        self.long = True
        return True


class LongBranch(Branch):
    """LBRA, LBSR and LBcc from the start."""

    def __init__(self, name, target):
        super().__init__(name, target)
        self.long = True


class Data(Item):
    def __init__(self, data, kind=DATA):
        self.data, self.kind = bytes(data), kind

    def size(self):
        return len(self.data)

    def emit(self, address, labels):
        return self.data

    def classes(self, length):
        return self.kind * length


class Words(Item):
    """16-bit words, high byte first: values or labels."""

    def __init__(self, values, kind=WORDS):
        self.values, self.kind = list(values), kind

    def size(self):
        return 2 * len(self.values)

    def emit(self, address, labels):
        return b"".join(word(resolve(v, labels)) for v in self.values)

    def classes(self, length):
        return self.kind * length


class Offsets(Item):
    """16-bit offsets to labels: from one base label, or each from its own word when base is None."""

    def __init__(self, targets, base=None):
        self.targets, self.base = list(targets), base

    def size(self):
        return 2 * len(self.targets)

    def emit(self, address, labels):
        out = b""
        for i, target in enumerate(self.targets):
            origin = address + 2 * i if self.base is None else resolve(self.base, labels)
            out += word((resolve(target, labels) - origin) & 0xFFFF)
        return out

    def classes(self, length):
        return WORDS * length


class Org(Item):
    """Pads with a fill byte up to an address."""

    def __init__(self, address, fill=0xFF):
        self.address, self.fill, self.length = address, fill, 0

    def size(self):
        return self.length

    def grow(self, address, labels):
        wanted = max(0, self.address - address)
        changed = wanted != self.length
        self.length = wanted
        return changed

    def emit(self, address, labels):
        return bytes([self.fill]) * self.length

    def classes(self, length):
        return FILL * length


def assemble(items, origin):
    """Returns (image bytes, class text, labels)."""
    labels = {}
    for _ in range(50):
        address, changed = origin, False
        for item in items:
            if isinstance(item, Label):
                if labels.get(item.name) != address:
                    changed = True
                labels[item.name] = address
            if item.grow(address, labels):
                changed = True
            address += item.size()
        if not changed:
            break
    else:
        raise RuntimeError("sizes did not settle")
    image, classes, address = bytearray(), [], origin
    for item in items:
        data = item.emit(address, labels)
        assert len(data) == item.size(), item
        image += data
        if data:
            classes.append(item.classes(len(data)))
        address += len(data)
    return bytes(image), "".join(classes), labels
