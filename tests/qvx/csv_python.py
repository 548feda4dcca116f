#!/usr/bin/env python3
"""Python's csv module on the other side of the program's CSV files.

  csv_python.py read FILE DELIM    print every record of a UTF-16 CSV file, one
                                   line each, fields as hex UTF-8 joined by ","
  csv_python.py write FILE DELIM   write the records given on stdin (same
                                   notation) as UTF-16 CSV with CR LF line ends
"""
import csv
import sys


def main():
    mode, path, delim = sys.argv[1], sys.argv[2], sys.argv[3].replace("TAB", "\t")
    if mode == "read":
        with open(path, encoding="utf-16", newline="") as f:
            for row in csv.reader(f, delimiter=delim):
                print(",".join(v.encode("utf-8").hex() for v in row))
    elif mode == "write":
        rows = [[bytes.fromhex(v).decode("utf-8") for v in line.rstrip("\n").split(",")]
                for line in sys.stdin if line.strip()]
        with open(path, "w", encoding="utf-16", newline="") as f:
            csv.writer(f, delimiter=delim, lineterminator="\r\n").writerows(rows)
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
