#!/usr/bin/env python3
"""Builds the language tables in resources/ from their sources in resources/src/.

A source (NAME.tsv, UTF-8) is the table itself: TAB-separated, header
"Text Type, Domain, Key" and one "Language name|id" column per language, one
row per text. Values are written in the table's own notation: "\\t" stands for
a TAB, "\\n" for a line feed; a backslash stands as it is, doubled only before
"n" or "t" (the program's reader). The script adds what the
program's reader needs: quotes where a value holds a quote, apostrophe or line
feed, UTF-16LE with byte-order mark, CR LF line ends. Output: resources/NAME.csv.

  gen-text-tables.py           write the tables
  gen-text-tables.py --check   fail when a table differs from its source
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "resources" / "src"
OUT = ROOT / "resources"
SEP = "\t"


def quote(value):
    if any(c in value for c in (SEP, '"', "\n", "'")) or value[:1].isspace() or value[-1:].isspace():
        return '"' + value.replace('"', '""') + '"'
    return value


def build(source):
    lines = source.read_text(encoding="utf-8").splitlines()
    rows = [line.split(SEP) for line in lines if line.strip()]
    width = len(rows[0])
    for number, row in enumerate(rows, 1):
        if len(row) != width:
            sys.exit(f"{source}:{number}: {len(row)} fields, the header has {width}")
    text = "".join(SEP.join(quote(v) for v in row) + "\r\n" for row in rows)
    return b"\xff\xfe" + text.encode("utf-16-le")


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for source in sorted(SRC.glob("*.tsv")):
        target = OUT / (source.stem + ".csv")
        data = build(source)
        if check:
            if not target.exists() or target.read_bytes() != data:
                stale.append(target.name)
        else:
            target.write_bytes(data)
    if stale:
        sys.exit("out of date (run scripts/gen-text-tables.py): " + ", ".join(stale))


if __name__ == "__main__":
    main()
