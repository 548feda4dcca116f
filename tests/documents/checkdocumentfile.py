#!/usr/bin/env python3
"""Checks a document file with Python's zipfile: header, one entry, CRC, UTF-16 XML, root "Device".

usage: checkdocumentfile.py FILE MARKER KEY KINDNAME     (KEY in decimal)
       checkdocumentfile.py --make FILE MARKER KEY KINDNAME XMLFILE
Exit 0 when the file holds what it should; the reason on stderr otherwise.
"""
import io
import sys
import xml.etree.ElementTree as ET
import zipfile

TAG = b"qvXDPV1"


def check(path, marker, key, kind):
    data = open(path, "rb").read()
    head = TAG + marker.encode("ascii")
    if not data.startswith(head):
        sys.exit("wrong header")
    archive = bytes(b ^ key for b in data[len(head):])
    with zipfile.ZipFile(io.BytesIO(archive)) as z:
        names = z.namelist()
        if len(names) != 1:
            sys.exit("entries: %r" % names)
        if z.testzip() is not None:
            sys.exit("CRC error")
        raw = z.read(names[0])
    if not raw.startswith(b"\xff\xfe"):
        sys.exit("no UTF-16LE byte-order mark")
    root = ET.fromstring(raw[2:].decode("utf-16-le").rstrip("\0"))
    if root.tag != "Device" or root.get("type") != kind:
        sys.exit("root %s type %s" % (root.tag, root.get("type")))
    print(len(root.findall("./parameterlist/parameter")))


def make(path, marker, key, xmlpath):
    text = open(xmlpath, encoding="utf-8").read()
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("file.xml", b"\xff\xfe" + text.encode("utf-16-le"))
    with open(path, "wb") as f:
        f.write(TAG + marker.encode("ascii") + bytes(b ^ key for b in buf.getvalue()))


if __name__ == "__main__":
    if sys.argv[1] == "--make":
        make(sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[6])
    else:
        check(sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4])
