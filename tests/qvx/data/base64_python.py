#!/usr/bin/env python3
"""Base64 by Python's base64 module for the XML tests.

  encode FILE   for each line of FILE (bytes as hexadecimal) prints
                "b64encode<TAB>hexadecimal of encodebytes" (encodebytes
                breaks its lines after 76 characters, with a final line feed)
  decode FILE   for each line of FILE (a Base64 text as hexadecimal, its line
                feeds included) prints the bytes that b64decode gives, with
                validation, after the line feeds are removed
"""
import base64
import sys


def lines(path):
    with open(path, encoding="ascii") as f:
        return f.read().split("\n")[:-1]


def encode(path):
    for line in lines(path):
        data = bytes.fromhex(line)
        print(base64.b64encode(data).decode("ascii") + "\t" + base64.encodebytes(data).hex())


def decode(path):
    for line in lines(path):
        text = bytes.fromhex(line).replace(b"\n", b"")
        print(base64.b64decode(text, validate=True).hex())


if __name__ == "__main__":
    {"encode": encode, "decode": decode}[sys.argv[1]](sys.argv[2])
