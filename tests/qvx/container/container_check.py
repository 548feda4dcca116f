#!/usr/bin/env python3
"""Checks and builds encoded containers with Python's zipfile, independently
of the program's reader and writer.

  read FILE TAG MARKER KEY NAME
      checks that FILE begins with TAG and MARKER, un-XORs the rest with KEY
      (decimal), opens it with zipfile (exactly one entry, named NAME, the
      archive comment NAME, testzip() clean), decodes the entry (FF FE, then
      UTF-16LE) and parses it as XML. Prints "root=TAG type=VALUE" and
      "text=HEX" (the entry's text as hexadecimal UTF-8).
  write FILE TAG MARKER KEY NAME TEXTFILE METHOD
      writes a container whose entry NAME holds FF FE and the UTF-8 text of
      TEXTFILE in UTF-16LE; METHOD is "deflated" or "stored".
Exits non-zero with a message on the first failed check.
"""
import io
import sys
import xml.etree.ElementTree as ET
import zipfile


def fail(message):
    sys.exit("container_check: " + message)


def read(path, tag, marker, key, name):
    data = open(path, "rb").read()
    head = (tag + marker).encode("utf-8")
    if not data.startswith(head):
        fail(f"header {data[:len(head)]!r} is not {head!r}")
    archive = bytes(b ^ key for b in data[len(head):])
    with zipfile.ZipFile(io.BytesIO(archive)) as z:
        names = z.namelist()
        if names != [name]:
            fail(f"entries {names}")
        bad = z.testzip()
        if bad is not None:
            fail(f"testzip reports {bad}")
        if z.comment != name.encode("utf-8"):
            fail(f"archive comment {z.comment!r}")
        info = z.getinfo(name)
        if info.compress_type != zipfile.ZIP_DEFLATED:
            fail(f"compression {info.compress_type}")
        entry = z.read(name)
    if not entry.startswith(b"\xff\xfe"):
        fail("entry without UTF-16LE byte-order mark")
    text = entry[2:].decode("utf-16-le")
    root = ET.fromstring(text)
    print(f"root={root.tag} type={root.get('type')}")
    print("text=" + text.encode("utf-8").hex())


def write(path, tag, marker, key, name, text_path, method):
    with open(text_path, encoding="utf-8", newline="") as f:
        text = f.read()
    compression = {"deflated": zipfile.ZIP_DEFLATED, "stored": zipfile.ZIP_STORED}[method]
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", compression) as z:
        z.writestr(name, b"\xff\xfe" + text.encode("utf-16-le"))
    scrambled = bytes(b ^ key for b in buffer.getvalue())
    with open(path, "wb") as f:
        f.write((tag + marker).encode("utf-8") + scrambled)


def main():
    args = sys.argv[1:]
    if len(args) == 6 and args[0] == "read":
        read(args[1], args[2], args[3], int(args[4]), args[5])
    elif len(args) == 8 and args[0] == "write":
        write(args[1], args[2], args[3], int(args[4]), args[5], args[6], args[7])
    else:
        fail("usage: read FILE TAG MARKER KEY NAME | write FILE TAG MARKER KEY NAME TEXTFILE METHOD")


if __name__ == "__main__":
    main()
