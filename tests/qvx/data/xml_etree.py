#!/usr/bin/env python3
"""Reads and writes XML with Python's ElementTree for the XML tests.

  read FILE          prints "tag<TAB>name<TAB>hex" per attribute and
                     "tag<TAB>#text<TAB>hex" per text, in document order,
                     values as hexadecimal UTF-8
  write FILE VALUES  writes <values><v value="..."/>...</values> as UTF-8
                     with declaration, one element per hexadecimal line of VALUES
"""
import sys
import xml.etree.ElementTree as ET


def read(path):
    out = []
    for elem in ET.parse(path).getroot().iter():
        for name, value in elem.attrib.items():
            out.append(f"{elem.tag}\t{name}\t{value.encode('utf-8').hex()}")
        if elem.text is not None and elem.text.strip():
            out.append(f"{elem.tag}\t#text\t{elem.text.encode('utf-8').hex()}")
    sys.stdout.write("\n".join(out) + "\n")


def write(path, values_path):
    root = ET.Element("values")
    with open(values_path, encoding="ascii") as f:
        for line in f.read().split("\n")[:-1]:
            ET.SubElement(root, "v", value=bytes.fromhex(line).decode("utf-8"))
    ET.ElementTree(root).write(path, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2])
    else:
        write(sys.argv[2], sys.argv[3])
