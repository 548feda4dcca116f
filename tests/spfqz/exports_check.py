#!/usr/bin/env python3
"""Checks the built protocol library: it exports exactly the 14 functions,
and its numbered copies are real files with the same bytes.

usage: exports_check.py <bin folder>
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
    library = os.path.join(folder, "Spf_QZ.so")
    failed = False
    names = exported(library)
    if names != EXPECTED:
        print("extra exports:", sorted(names - EXPECTED))
        print("missing exports:", sorted(EXPECTED - names))
        failed = True
    original = open(library, "rb").read()
    for n in (1, 2, 3):
        copy = os.path.join(folder, "Spf_QZ.%d.so" % n)
        if os.path.islink(copy) or not os.path.isfile(copy):
            print(copy, "is not a real file")
            failed = True
        elif open(copy, "rb").read() != original:
            print(copy, "differs from Spf_QZ.so")
            failed = True
    print("FAILED" if failed else "exports and copies as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
