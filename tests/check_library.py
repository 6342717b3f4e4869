#!/usr/bin/python3
"""Reads a defect library with dbfread, an independent dBASE reader, and
compares its header, field table and every field of every record (deleted
ones included) with the text source it was made from.

Usage: check_library.py LIBRARY.DBF SOURCE.csv
Exit status 0 when they agree, 1 with one line per difference otherwise.
"""
import csv
import datetime
import sys

import dbfread

# The layout of a defect library: type, length and decimals of the 32 fields.
LAYOUT = [
    ("N", 3, 0), ("N", 4, 0), ("C", 7, 0), ("C", 8, 0), ("C", 5, 0), ("C", 8, 0),
    ("C", 1, 0), ("C", 1, 0), ("C", 50, 0), ("D", 8, 0), ("C", 1, 0), ("C", 40, 0),
    ("C", 27, 0), ("N", 5, 3), ("N", 6, 3), ("C", 9, 0), ("C", 9, 0), ("C", 9, 0),
    ("N", 4, 2), ("C", 7, 0), ("N", 5, 1), ("C", 9, 0), ("C", 1, 0), ("C", 1, 0),
    ("C", 1, 0), ("C", 1, 0), ("C", 1, 0), ("N", 4, 0), ("N", 4, 0), ("C", 240, 0),
    ("C", 24, 0), ("D", 8, 0),
]


def read_source(path):
    with open(path, newline="", encoding="ascii") as f:
        lines = [line for line in f if line.strip("\r\n") and not line.startswith("#")]
    rows = list(csv.reader(lines))
    updated, names, records = rows[0], rows[1], rows[2:]
    return updated[1], names[1:], records


def same_value(kind, stored, text):
    if text == "":
        return stored is None or stored == ""
    if kind == "C":
        return stored == text.rstrip(" ")
    if kind == "N":
        return stored is not None and float(stored) == float(text)
    return isinstance(stored, datetime.date) and stored.strftime("%Y%m%d") == text


def main(library, source):
    updated, names, records = read_source(source)
    table = dbfread.DBF(library, load=True, char_decode_errors="strict", encoding="ascii")
    faults = []

    if table.header.dbversion != 3:
        faults.append(f"version byte {table.header.dbversion}, not 3")
    if table.date is None or table.date.strftime("%Y%m%d") != updated:
        faults.append(f"date of last update {table.date}, source says {updated}")
    if table.header.headerlen != 1057 or table.header.recordlen != 512:
        faults.append(f"header {table.header.headerlen} bytes, records {table.header.recordlen}")
    if table.header.numrecords != len(records):
        faults.append(f"{table.header.numrecords} records, source has {len(records)}")

    if len(table.fields) != len(LAYOUT):
        faults.append(f"{len(table.fields)} fields, not {len(LAYOUT)}")
    for i, (field, layout, name) in enumerate(zip(table.fields, LAYOUT, names), start=1):
        if (field.name, field.type, field.length, field.decimal_count) != (name, *layout):
            faults.append(f"field {i}: {field.name} {field.type} {field.length} "
                          f"{field.decimal_count}, expected {name} {layout}")

    in_use = iter(table.records)
    deleted = iter(table.deleted)
    for line, row in enumerate(records, start=1):
        stored = next(deleted if row[0] == "*" else in_use, None)
        if stored is None:
            faults.append(f"record {line}: missing (mark '{row[0]}')")
            continue
        for name, (kind, _, _), text in zip(names, LAYOUT, row[1:]):
            if not same_value(kind, stored[name], text):
                faults.append(f"record {line}, {name}: stored {stored[name]!r}, source {text!r}")

    for fault in faults[:20]:
        print(fault)
    if len(faults) > 20:
        print(f"... and {len(faults) - 20} more differences")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
