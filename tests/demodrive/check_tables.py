#!/usr/bin/env python3
"""Reads the shipped description tables and the emulator's demo-drive file
with Python's own csv reader and checks the rules under which the program
loads them without a message: encodings, row formats, the ids the main
family's check demands, labels, lengths, error and state texts, EtherCAT
data types for every process-data choice, and agreement with the emulator.

usage: check_tables.py REPOSITORY
"""
import csv
import io
import pathlib
import sys

KEYWORDS = {
    "actvalue": 6, "actvalint": 7, "actvalintsigned": 36, "actvalint8": 20, "input": 3,
    "output": 8, "opdata": 4, "eoldata": 5, "infoanalog": 9, "voltmeasure": 10, "version": 12,
    "control": 13, "nodatasets": 2, "parameter": 2, "mmi": 14, "sto": 21, "custom": 17,
    "lutheader": 24, "lutdata": 25, "pulsmapdata": 28, "macaddress": 29, "iotdata": 30,
    "corvantaversion": 31, "simvalue": 34,
}


def rng(first, last):
    return list(range(first, last + 1))


# The ids that must exist after the device texts are read (groups 21, 3, 4, 5,
# 8, 9, 10, 12, 13; 24, 25 and 28 have none).
REQUIRED = (rng(0x150011, 0x150012) + rng(0x30001, 0x30005) + [0x3000F, 0x30010]
            + rng(0x30021, 0x30024) + rng(0x30007, 0x30009) + rng(0x40001, 0x40007)
            + rng(0x50001, 0x5000C) + rng(0x80001, 0x80007) + rng(0x90001, 0x90007) + [0x90009]
            + rng(0xA0001, 0xA0003) + rng(0xC0001, 0xC0003) + rng(0xD0001, 0xD0003)
            + rng(0xD000B, 0xD0010) + [0xD0015] + rng(0xD001F, 0xD0021) + [0xD0029, 0xD002A]
            + rng(0xD005B, 0xD005E))
LABEL_GROUPS = {21, 3, 4, 5, 8, 9, 10, 12, 13, 24, 25, 28, 6, 7, 36, 20}
# Ids the documents, change rules and windows rely on.
USED = ([0x20001, 0x20005, 0x20007, 0x20029, 0x20035, 0x20019, 0x20022, 0x200E7, 0x20068,
         0x2006B, 0x200F6, 0x2008A, 0x20101, 0x20144, 0x2016E, 0x200BE]
        + rng(0x20146, 0x2014A) + [0x20170, 0x20173] + rng(0x20070, 0x20077) + rng(0x20086, 0x20089)
        + rng(0x60049, 0x6004E) + rng(0x60060, 0x60062) + rng(0x60064, 0x60066)
        + [0x60068, 0x6006A, 0x6006B, 0x60090, 0x60091, 0x600EB, 0x70058, 0x70075, 0x70076,
           0x70077, 0x7008D, 0x700C1, 0x700C2])

errors = []


def fail(text):
    errors.append(text)


def make_id(keyword, index):
    group = KEYWORDS.get(keyword.lower())
    if group is None:
        return 0
    if group in (2, 14):
        return (group << 16 | index) if index <= 1023 else 0
    return group << 16 | index


def read_table(path):
    raw = path.read_bytes()
    if not raw.startswith(b"\xff\xfe"):
        fail(f"{path.name}: no UTF-16LE byte-order mark")
    text = raw[2:].decode("utf-16-le")
    if "\n" in text.replace("\r\n", ""):
        fail(f"{path.name}: a line does not end with CR LF")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter="\t", quotechar='"'))
    return rows[0], [(n, r) for n, r in enumerate(rows[1:], 2) if r]


def number(text):
    return text.isdigit()


def check_valueinfo(root):
    header, rows = read_table(root / "resources/valueinfo.csv")
    ids = set()
    for n, r in rows:
        if len(r) < 3 or not r[2] or not number(r[1]):
            fail(f"valueinfo line {n}: too few fields or no index/label")
            continue
        ident = make_id(r[0], int(r[1]))
        if ident == 0:
            fail(f"valueinfo line {n}: no id for {r[0]} {r[1]}")
        ids.add(ident)
        if r[0] == "nodatasets":
            continue
        for col in (4, 5):
            if len(r) > col and r[col] and not number(r[col]):
                fail(f"valueinfo line {n}: column {col} is no number")
        f = (r + [""] * 10)[6:10]
        if (f[1] and not f[0]) or (f[3] and not f[2]) or (f[2] and not f[3]):
            fail(f"valueinfo line {n}: incomplete version")
    return ids


def check_devicetexts(root):
    header, rows = read_table(root / "resources/zelmorpc.devicetexts.csv")
    langs = [h.split("|")[1] for h in header[3:] if "|" in h]
    if langs[:2] != ["en_US", "de_DE"]:
        fail(f"devicetexts: language columns {langs}")
    labels, tables, groups, texts = {}, {}, set(), {"apperror": set(), "pwrerror": set(), "actstate": set()}
    for n, r in rows:
        kw = r[0]
        if len(r) < 3 or not number(r[1]):
            fail(f"devicetexts line {n}: too few fields or bad index")
            continue
        index = int(r[1])
        if kw == "copypvalues":
            if 0x20000 | int(r[2]) not in tables:
                fail(f"devicetexts line {n}: copy of a table not yet given")
            tables[0x20000 | index] = tables.get(0x20000 | int(r[2]))
            continue
        if len(r) < 5 or not r[3] or not r[4]:
            fail(f"devicetexts line {n}: a text is missing")
            continue
        if kw in ("pvalue", "actvalint_tab"):
            if not r[2].lstrip("-").isdigit():
                fail(f"devicetexts line {n}: value {r[2]} is no number")
            ident = (0x20000 if kw == "pvalue" else 0x70000) | index
            tables.setdefault(ident, set()).add(int(r[2]))
        elif kw == "group":
            groups.add(index)
        elif kw in texts:
            texts[kw].add(index)
        elif make_id(kw, index):
            if kw in ("parameter", "mmi") and max(len(r[3]), len(r[4])) > 16:
                fail(f"devicetexts line {n}: {kw} label longer than 16 characters")
            labels[make_id(kw, index)] = r[3]
        else:
            fail(f"devicetexts line {n}: unknown key {kw}")
    if texts["apperror"] != set(rng(1, 31)) or texts["pwrerror"] != set(rng(1, 31)):
        fail("devicetexts: error texts 1-31 incomplete")
    if texts["actstate"] != set(range(12)):
        fail("devicetexts: state texts 0-11 incomplete")
    return labels, tables, groups


def check_ethercat(root, tables):
    _, rows = read_table(root / "resources/EtherCatDataTypes.csv")
    types = {"prozessda in": set(), "prozessda out": set()}
    for n, r in rows:
        if len(r) < 3 or r[0].lower() not in types or not number(r[1]):
            fail(f"EtherCatDataTypes line {n}: bad row")
        else:
            types[r[0].lower()].add(int(r[1]))
    for first, last, direction in ((0x20070, 0x20077, "prozessda out"), (0x20086, 0x20089, "prozessda in")):
        for ident in rng(first, last):
            if not tables.get(ident) or not tables[ident] <= types[direction]:
                fail(f"process data {ident:#x}: a choice without EtherCAT data type")


def check_emulator(root, labels, groups):
    params, mmi = {}, []
    for line in (root / "tools/driveemu/data/demodrive.tsv").read_text(encoding="utf-8").splitlines():
        f = line.split("\t")
        if f[0] not in ("param", "mmi"):
            continue
        index, fg = int(f[1]), int(f[3]) * 32 + int(f[2])
        for text, size in ((f[8], 16), (f[9], 16), (f[10], 8)):
            if len(text.encode("latin-1")) > size:
                fail(f"emulator {f[0]} {index}: '{text}' too long")
        if f[0] == "param":
            params[index] = fg
        else:
            mmi.append(index)
    for index, fg in params.items():
        if 0x20000 | index not in labels:
            fail(f"parameter {index} of the drive has no device text")
        if fg not in groups:
            fail(f"menu group {fg} has no name")
    for ident in labels:
        if ident >> 16 == 2 and ident & 0xFFFF not in params:
            fail(f"parameter {ident & 0xFFFF} has a text but the drive lacks it")
    listed = sorted(i for i in mmi if i != 31)
    if listed != list(range(len(listed))) or 31 not in mmi:
        fail("emulator: MMI entries must run from 0 without gaps, and entry 31 must exist")


def main():
    root = pathlib.Path(sys.argv[1])
    for name in ("resources/zelmorpc.customdevicetexts.csv", "developer/actualvalues.csv"):
        read_table(root / name)
    described = check_valueinfo(root)
    labels, tables, groups = check_devicetexts(root)
    for ident in REQUIRED + USED:
        if ident not in labels:
            fail(f"id {ident:#x} has no device-text label")
    for ident in described:
        if ident >> 16 in LABEL_GROUPS and ident not in labels:
            fail(f"id {ident:#x} of the value-info table has no device-text label")
    check_ethercat(root, tables)
    check_emulator(root, labels, groups)
    for e in errors:
        print(e)
    print(f"{'demodrive tables:' if not errors else 'FAILED:'} {len(errors)} problems")
    sys.exit(1 if errors else 0)


if __name__ == "__main__":
    main()
