#!/usr/bin/env python3
"""Checks a built outside-library stand-in: it exports exactly its
functions, and its numbered copies are real files with the same bytes.

usage: exports_check.py <bin folder> [<file stem> <function>...]
Without a stem: the protocol library "Spf_QZ" and its 14 functions.
"""
import os
import subprocess
import sys

EXPECTED = {
    "SetCOMPort", "SetCOMPortEx", "SetTCPPort", "SetTCPPortEx", "SetContrDataFormat", "SetBusAdr",
    "Online", "Offline", "Login", "RD_Table", "WR_Table", "RD_Page", "WR_Page", "WR_RD_Table",
}


def exported(path):
    out = subprocess.run(["nm", "-D", "--defined-only", path], check=True, capture_output=True, text=True).stdout
    return {line.split()[-1] for line in out.splitlines() if line.strip()}


def main():
    folder = sys.argv[1]
    stem, expected = (sys.argv[2], set(sys.argv[3:])) if len(sys.argv) > 2 else ("Spf_QZ", EXPECTED)
    library = os.path.join(folder, stem + ".so")
    failed = False
    names = exported(library)
    if names != expected:
        print("extra exports:", sorted(names - expected))
        print("missing exports:", sorted(expected - names))
        failed = True
    original = open(library, "rb").read()
    for n in (1, 2, 3):
        copy = os.path.join(folder, "%s.%d.so" % (stem, n))
        if os.path.islink(copy) or not os.path.isfile(copy):
            print(copy, "is not a real file")
            failed = True
        elif open(copy, "rb").read() != original:
            print(copy, "differs from", library)
            failed = True
    print("FAILED" if failed else "exports and copies as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
