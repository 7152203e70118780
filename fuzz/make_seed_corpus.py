#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/.

The seeds are small images taken from the tests and the example program, in
the input layout that each target's source file describes. Run it again after
changing a layout; the files it writes are checked in.
"""

import pathlib

HERE = pathlib.Path(__file__).resolve().parent
DEMO = (HERE.parent / "examples" / "DEMO.BIN").read_bytes()

# Images from the tests: loads and stores, indexed and PC-relative forms,
# branches, prefix pages, undefined bytes, a prefix as the last byte.
IMAGES = {
    "load-return": bytes.fromhex("864139"),
    "branches": bytes.fromhex("20fe26802 67f8d00 16fffd 17000a 1027fff0".replace(" ", "")),
    "indexed": bytes.fromhex("a680a681a682a6e3a6c0a6a4a685a6c6a68ba688f0a68912 34a61fa691a698f0a6f9ffffa687a697ad9f2000".replace(" ", "")),
    "pc-relative": bytes.fromhex("308c05308dfff0a69c10a68cf0ec8d01006e9d0010"),
    "prefix-pages": bytes.fromhex("1021fffc102e0100103f113f108312341093401 08c0001108e123410ae9f200010ae8c10109f30".replace(" ", "")),
    "undefined": bytes.fromhex("4101871020118714153e8fcd10"),
    "registers": bytes.fromhex("1e891f121f8b1e06364034003416358 11a501a101caf1a031c003cef3d3f1213191d3a393b".replace(" ", "")),
    "calls-and-data": bytes.fromhex("8d0439bd100639486578 6c6c6f0d000000003c3c3c".replace(" ", "")),
    "demo": DEMO,
}

# (start address, image) pairs for the area and decoder targets.
STARTS = {
    "load-return": 0x1000,
    "branches": 0x1000,
    "indexed": 0x3000,
    "pc-relative": 0x3010,
    "prefix-pages": 0x4000,
    "undefined": 0x0000,
    "registers": 0xFFFF,  # the addresses wrap past 16'FFFF
    "calls-and-data": 0xFFF0,
    "demo": 0x1000,
}

# Command lines and typed answers for the whole-run target, each with an image.
WHOLE_RUNS = [
    ("one-pass-listing", ["TEST/L/C:16'1000,Y"], [], "load-return"),
    ("all-mode", ["TEST/C:16'1000,N,N"], [], "branches"),
    ("area-mode", ["DEMO/L/C:16'1000,N,Y"], [], "demo"),
    ("typed-answers", ["monitor"], ["16'3000", "n", "y"], "indexed"),
    ("other-output", ["TEST", "OUT/O/D/C:0,y"], [], "prefix-pages"),
    ("wrap", ["TEST/L/C:16'FFFF,N,N"], [], "registers"),
]

# Record files for the records target, from the tests of the readers.
RECORD_FILES = {
    "ihex_gap": ":0410000001020304E2\n:02100800AABB81\n:00000001FF\n",
    "ihex_extended": ":020000040000FA\r\n:020000020100FB\r\n:01001000559A\r\n:040000050000E00017\r\n"
                     ":00000001FF\r\n",
    "srec_s1": "S00600004844521B\nS107100001020304DE\nS1051008AABB7D\nS5030002FA\nS903E0001C\n",
    "srec_wide": "S2050010105585\r\nS3060000FFFF11EA\r\nS604000002F9\r\nS80400E0001B\r\n",
}


def write(target, name, data):
    directory = HERE / "corpus" / target
    directory.mkdir(parents=True, exist_ok=True)
    (directory / name).write_bytes(data)


def main():
    for name, image in IMAGES.items():
        start = STARTS[name].to_bytes(2, "big")
        write("decoder", name, start + image[:64])
        write("area", name, start + image)
    for name, words, typed, image in WHOLE_RUNS:
        header = "\n".join(["\x01".join(words)] + typed).encode()
        write("whole_run", name, b"\0\0\0" + header + b"\0" + IMAGES[image])
    for name, text in RECORD_FILES.items():
        write("records", name, text.encode())


if __name__ == "__main__":
    main()
