#!/usr/bin/env python3
"""Reads a side-bar value log as a spreadsheet program would: the bytes must
be UTF-16LE with a byte-order mark and every line must end in CR LF; the rows
are parsed by Python's csv module with the given delimiter and printed one
per line, cells joined by " | "."""
import csv
import io
import sys

path, delimiter = sys.argv[1], sys.argv[2]
data = open(path, "rb").read()
if not data.startswith(b"\xff\xfe"):
    sys.exit("no UTF-16LE byte-order mark")
text = data[2:].decode("utf-16-le")
if not text.endswith("\r\n") or text.replace("\r\n", "").count("\n") or text.replace("\r\n", "").count("\r"):
    sys.exit("line ends are not CR LF")
rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=delimiter, quotechar='"'))
print("\n".join(" | ".join(row) for row in rows))
