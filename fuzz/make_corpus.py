#!/usr/bin/env python3
"""Builds the seed corpora of the fuzz targets (fuzz/corpus/<target>/) from
the examples and the test data. Seeds are small: libraries are cut to a few
records. Run from anywhere; needs the built make_library for the test data's
small library (default: build/tools/make_library). Inputs added to a
corpus by hand, such as regression cases, are kept."""
import hashlib
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
HEADER = 1057
RECORD = 512

# Faulted whole runs of the examples: a read fault (5) in the configuration
# and in the layout, a general failure (6) reading the library's
# descriptors, a disk full (7) on the first write and a write fault (4) on
# the output's close, at the call numbers the runs of these seeds made their
# calls when this was written; the fuzzer moves them anyway.
FAULT_CALLS = {
    "dravolin": [(5, 40), (5, 3500), (6, 4580), (7, 4608), (4, 4649)],
    "framed": [(5, 40), (5, 3800), (6, 4700), (7, 4729), (4, 4750)],
    "plain": [(5, 40), (5, 3900), (6, 4685), (7, 4719), (4, 4725)],
    "rows": [(5, 40), (5, 3800), (6, 5030), (7, 5062), (4, 5099)],
}


def read(*parts):
    with open(os.path.join(ROOT, *parts), "rb") as f:
        return f.read()


def seed(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def with_lines(config, replacements):
    """The configuration with the values of some lines replaced (1-based)."""
    lines = config.split(b"\r\n")
    for number, value in replacements.items():
        line = lines[number - 1]
        comment = line.find(b"*")
        lines[number - 1] = value.ljust(13) + line[comment:] if comment >= 0 else value
    return b"\r\n".join(lines)


def cut_library(library, records):
    """The header and the first records, with the record count to match."""
    count = min(records, struct.unpack_from("<I", library, 4)[0])
    cut = bytearray(library[: HEADER + count * RECORD]) + b"\x1a"
    struct.pack_into("<I", cut, 4, count)
    return bytes(cut)


def main():
    make_library = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "tools", "make_library")
    with tempfile.TemporaryDirectory() as scratch:
        small_path = os.path.join(scratch, "SMALL.DBF")
        subprocess.run([make_library, os.path.join(ROOT, "tests", "data", "small.csv"), small_path], check=True)
        with open(small_path, "rb") as f:
            small = f.read()
    example = read("examples", "LIBRARY.DBF")

    runs = [("examples", c, l, example) for c, l in
            [("DRAVOLIN.CON", "TEX.LAY"), ("ROWS.CON", "TEXROWS.LAY"), ("FRAMED.CON", "FRAMED.LAY"),
             ("PLAIN.CON", "PLAIN.LAY")]]
    runs += [("tests/data", f"RUN{m}.CON", f"L{m}.LAY", small) for m in range(4)]
    for folder, con, lay, library in runs:
        stem = con.split(".")[0].lower()
        config = read(folder, con)
        layout = read(folder, lay)
        named = with_lines(config, {3: b"T.LAY", 4: b"LIB.DBF", 5: b"OUT.TEX"})
        seed("configuration_fuzzer", stem, with_lines(config, {3: b"T.LAY"}))
        seed("layout_fuzzer", lay.split(".")[0].lower(), layout)
        part = cut_library(library, 6)
        assert b"\xff" not in named + layout + part
        seed("run_fuzzer", stem, named + b"\xff" + layout + b"\xff" + part)
        if stem in FAULT_CALLS:
            # The same run with one call failing: the fault byte picks from
            # the target's list, then the call number.
            for fault, call in FAULT_CALLS[stem]:
                seed("run_fuzzer", f"{stem}_fault{fault}_{call}",
                     named + b"\xff" + layout + b"\xff" + part + b"\xff" + bytes([fault]) + struct.pack("<H", call))

    for name, library in [("example", example), ("small", small)]:
        seed("library_header_fuzzer", name, cut_library(library, 1))
        seed("library_header_fuzzer", name + "_empty", cut_library(library, 0))
    seed("library_header_fuzzer", "short_header", example[:600])
    odd = bytearray(cut_library(example, 1))
    struct.pack_into("<H", odd, 10, 256)
    seed("library_header_fuzzer", "other_record_length", bytes(odd))

    # Records with settings after them: mode, column 9 mode and limit, four
    # widths, switches, energy mark, treatment style, carrier, then tau
    # temperature (x 64) and T-max time constant (in microseconds).
    tails = [bytes([1, 0, 20, 30, 30, 30, 12, 0x70, 1, 2, 0]) + struct.pack("<HH", 300 * 64, 1000),
             bytes([3, 3, 10, 8, 8, 8, 8, 0x0F, 2, 1, 1]) + struct.pack("<HH", 77 * 64, 10),
             bytes([2, 2, 5, 40, 40, 40, 40, 0x00, 0, 0, 2]) + struct.pack("<HH", 450 * 64, 50000)]
    for k in range(min(12, struct.unpack_from("<I", example, 4)[0])):
        raw = example[HEADER + k * RECORD: HEADER + (k + 1) * RECORD]
        seed("record_fuzzer", f"example_{k + 1:02d}", raw + tails[k % len(tails)])

    for v, width, text in [(0, 0, b"0"), (42, 3, b"+ 42"), (65535, 6, b"65535"), (12, 0, b"65536"),
                           (0x8000, 8, b"12 * comment"), (7, 2, b"-5")]:
        seed("number_text_fuzzer", f"n{v}", struct.pack("<HB", v, width) + text)

    for x, digits, width, capacity, text in [
            (300.0, 1, 8, 20, b"300.0"), (1.0e-15, -2, 10, 20, b"1.0E-15"), (0.33, 3, 0, 10, b"  .33"),
            (-2.5e2, -4, 12, 30, b"-2.5e+02"), (9.9996, -3, 0, 12, b"9.9996"), (1.0e99, 0, 0, 127, b"1E99")]:
        seed("real_text_fuzzer", f"r{abs(digits)}{'e' if digits < 0 else 'f'}{width}",
             bytes([digits + 20, width]) + struct.pack("<d", x) + bytes([capacity]) + text)

    for name in [b"LIBRARY.DBF", b"library.dbf", b"C:\\DATA\\VORTAB.TEX", b"  data\\vortab.tex  ",
                 b"data2/RUN.CON", b"\\PATH.0IA"]:
        seed("dos_name_fuzzer", hashlib.sha1(name).hexdigest()[:12], name)

    for choice, words in [(1, [b"?"]), (1, [b"/?"]), (5, [b"RUN.CON", b"LIB.DBF", b"OUT.TEX"]),
                          (4, [b"a,b;c/d", b"e"]), (1, []), (7, [b"-?", b" MY.CON "])]:
        data = bytes([choice]) + b"\xff".join(words)
        seed("command_tail_fuzzer", hashlib.sha1(data).hexdigest()[:12], data)


if __name__ == "__main__":
    main()
