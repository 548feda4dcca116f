#!/usr/bin/env python3
"""Reads a parameter table exported from the program's grid (UTF-16 with
byte-order mark, TAB-separated, as "Excel CSV" writes it) with Python's csv
module and prints what a reader finds in it:

  rows N distinct D unnamed U
  NUMBER<TAB>NAME<TAB>VALUE      one line per parameter, in the file's order

NUMBER is the menu number ("1.001"), NAME the parameter's name; a row whose
name is empty or "???" counts as unnamed.

  checkgridexport.py FILE
"""
import csv
import io
import sys


def main(path):
    raw = open(path, "rb").read()
    text = raw.decode("utf-16") if raw[:2] == b"\xff\xfe" else raw.decode("utf-8-sig")
    rows = list(csv.reader(io.StringIO(text), delimiter="\t"))
    header, body = rows[0], rows[1:]
    number, name, value = header.index("Number"), header.index("Name"), header.index("Value")
    entries = [(r[number].strip(), r[name].strip(), r[value].strip()) for r in body]
    unnamed = sum(1 for _, n, _ in entries if n in ("", "???"))
    print("rows %d distinct %d unnamed %d" % (len(entries), len({e[0] for e in entries}), unnamed))
    for e in entries:
        print("\t".join(e))


if __name__ == "__main__":
    main(sys.argv[1])
