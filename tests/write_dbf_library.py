#!/usr/bin/python3
"""Writes a defect library with python3-dbf, a dBASE writer of its own, for
the round trip through the library tools: texts in code page 850 with
commas and quotes, blank numbers and dates, and a deleted record.

Usage: write_dbf_library.py LIBRARY.DBF [SPLIT]

SPLIT is how fields 31 and 32 share the last 32 bytes of a record: 24/8 (the
layout's, the default), 16/16 or 8/24.
"""
import datetime
import sys

import dbf

# Names, types, lengths and decimals of the 32 fields of a defect library.
FIELDS = [
    ("ID_SUB", "N", 3, 0), ("ID_MAIN", "N", 4, 0), ("LABEL", "C", 7, 0), ("ALIAS", "C", 8, 0),
    ("CHARGE", "C", 5, 0), ("MATERIAL", "C", 8, 0), ("CARRIER", "C", 1, 0),
    ("OBSERV", "C", 1, 0), ("REFERENCE", "C", 50, 0), ("ENTERED", "D", 8, 0),
    ("STATUS", "C", 1, 0), ("IDENT", "C", 40, 0), ("SAMPLE", "C", 27, 0), ("E_ACT", "N", 5, 3),
    ("E_CORR", "N", 6, 3), ("SIGMA", "C", 9, 0), ("SIGMA_2", "C", 9, 0), ("MASS_EFF", "C", 9, 0),
    ("ALLOY_X", "N", 4, 2), ("T_RANGE", "C", 7, 0), ("T_PEAK", "N", 5, 1), ("TAU_PEAK", "C", 9, 0),
    ("RATING", "C", 1, 0), ("RELATION", "C", 1, 0), ("TECHNIQUE", "C", 1, 0),
    ("METHOD", "C", 1, 0), ("KIND", "C", 1, 0), ("YEAR", "N", 4, 0), ("TREATMENT", "N", 4, 0),
    ("NOTES", "C", 240, 0), ("KEYWORDS", "C", 24, 0), ("CHECKED", "D", 8, 0),
]

RECORDS = [
    dict(id_sub=1, id_main=1, label="EL2", material="GaAs", carrier="N", observ="1",
         reference='Martin, Mitonneau, Mircea, "El. Lett." 13', entered=datetime.date(1996, 5, 14),
         e_act=0.825, e_corr=0.066, sigma="1.2E-13", mass_eff="0.068", t_peak=381.9,
         tau_peak="2.0E-02", technique="2", method="3", kind="7", year=1977, treatment=3,
         notes="Müller, Größe, Käfer: the bytes of code page 850", keywords="antisite"),
    dict(id_sub=2, id_main=1, label="EL3", material="GaAs", carrier="N",
         reference="Lang, Logan", e_act=0.575, sigma="<1.7E-13", year=1977),
    dict(id_sub=3, id_main=10, label="Fe", material="InP", carrier="N",
         reference="Straße ½ ± µ", e_corr=-0.01, alloy_x=0.25, t_peak=None,
         checked=datetime.date(2000, 2, 29)),
    dict(id_sub=4, id_main=30, label="Au-", material="Si", carrier="P", notes="deleted"),
]


# Fields 31 and 32 for each split of the last 32 bytes.
TRAILING = {
    "24/8": [("KEYWORDS", "C", 24, 0), ("CHECKED", "D", 8, 0)],
    "16/16": [("USER_A", "C", 16, 0), ("USER_B", "C", 16, 0)],
    "8/24": [("STAMP", "D", 8, 0), ("USER_B", "C", 24, 0)],
}


def main(path, split="24/8"):
    fields = FIELDS[:30] + TRAILING[split]
    names = {name.lower() for name, _, _, _ in fields}
    specs = "; ".join(
        f"{name} {kind}({length},{decimals})" if kind == "N"
        else f"{name} {kind}" if kind == "D" else f"{name} {kind}({length})"
        for name, kind, length, decimals in fields)
    table = dbf.Table(path, specs, dbf_type="db3", codepage="cp850")
    table.open(dbf.READ_WRITE)
    for record in RECORDS:
        table.append({key: value for key, value in record.items() if key in names})
    dbf.delete(table[len(RECORDS) - 1])
    table.close()


if __name__ == "__main__":
    main(*sys.argv[1:3])
