#!/usr/bin/env python3
"""Checks a document file with Python's zipfile: header, one entry, CRC, UTF-16 XML, root "Device".

usage: checkdocumentfile.py FILE MARKER KEY KINDNAME     (KEY in decimal)
       checkdocumentfile.py --scope FILE MARKER KEY KINDNAME
       checkdocumentfile.py --make FILE MARKER KEY KINDNAME XMLFILE
Prints the number of parameters; with --scope one line per oscilloscope root
instead: its name, rows and channels ("ScopeRoot 300x4"), after checking that
the sample text holds (channels + 1) x rows hexadecimal cells of at most 16
digits, each ended by ";", and one channel info per channel.
Exit 0 when the file holds what it should; the reason on stderr otherwise.
"""
import io
import re
import sys
import xml.etree.ElementTree as ET
import zipfile

TAG = b"qvXDPV1"


def read_root(path, marker, key, kind):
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
    text = raw[2:].decode("utf-16-le").rstrip("\0")
    # The value tables separate their entries with U+001F, which XML 1.0 does
    # not allow; the program's reader takes it, Python's is given its picture.
    text = re.sub("[\x01-\x08\x0b\x0c\x0e-\x1f]", lambda m: chr(0x2400 + ord(m.group())), text)
    root = ET.fromstring(text)
    if root.tag != "Device" or root.get("type") != kind:
        sys.exit("root %s type %s" % (root.tag, root.get("type")))
    return root


def check(path, marker, key, kind):
    print(len(read_root(path, marker, key, kind).findall("./parameterlist/parameter")))


def check_scope(path, marker, key, kind):
    root = read_root(path, marker, key, kind)
    for name in ("ScopeRoot", "InternalScopeRoot"):
        for scope in root.findall(name):
            info = scope.find("./RawData/RawDataInfo")
            rows = int(info.get("NoOfSamples"))
            channels = int(info.get("NoOfChannels"))
            if rows > int(info.get("MaxNoOfSamples")):
                sys.exit("%s: more rows than room" % name)
            if len(scope.findall("./ChannelInfoList/ChannelInfo")) != channels:
                sys.exit("%s: channel infos" % name)
            items = scope.find("./RawData/Samples").get("SampleItems")
            if items and not items.endswith(";"):
                sys.exit("%s: samples do not end with ;" % name)
            cells = items.split(";")[:-1] if items else []
            if len(cells) != (channels + 1) * rows:
                sys.exit("%s: %d cells for %d x %d" % (name, len(cells), rows, channels))
            for cell in cells:
                if not 0 < len(cell) <= 16 or int(cell, 16) >= 1 << 64 or cell != cell.lower():
                    sys.exit("%s: bad cell %r" % (name, cell))
            print("%s %dx%d" % (name, rows, channels))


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
    elif sys.argv[1] == "--scope":
        check_scope(sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5])
    else:
        check(sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4])
