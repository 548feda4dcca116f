#!/usr/bin/env python3
"""The reference of the device-file benchmark: Python's zipfile and
xml.etree writing and reading the same XML as the program's device file.

  devicefile_python.py ZIP RUNS OUT

ZIP is the device file's archive (its header and content key taken off).
Each run writes the parsed member back as UTF-16 XML into the deflated
archive OUT, and reads that archive and its XML again; prints the median
seconds of a run.
"""
import statistics
import sys
import time
import xml.etree.ElementTree as ET
import zipfile


def main():
    path, runs, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with zipfile.ZipFile(path) as z:
        name = z.namelist()[0]
        data = z.read(name)
    root = ET.fromstring(data)
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr(name, ET.tostring(root, encoding="utf-16"))
        with zipfile.ZipFile(out) as z:
            root = ET.fromstring(z.read(name))
        times.append(time.perf_counter() - start)
    if root.find("parameterlist") is None:
        sys.exit("no parameter list")
    print(statistics.median(times))


if __name__ == "__main__":
    main()
