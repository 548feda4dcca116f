#!/usr/bin/env python3
"""Speaks the framing of docs/spf-framing.md to the drive emulator with an
independent CRC-16/ARC and frame codec, so that the C++ framing core is
checked against a second implementation on real traffic.

usage: framing_check.py <driveemu executable>
"""
import os
import random
import socket
import struct
import subprocess
import sys


def crc16_arc(data, crc=0):
    """CRC-16/ARC, bit by bit: reflected polynomial 0xA001, start 0, no final XOR."""
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def frame(seq, code, table=0, address=0, argument=0, payload=b"", bus=0):
    head = bytes([0xA5, len(payload), seq, bus, code, 0]) + struct.pack("<HIB", table, address, argument)
    body = head + payload
    return body + struct.pack("<H", crc16_arc(body))


def read_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise RuntimeError("connection closed")
        data += chunk
    return data


def read_answer(sock):
    start = read_exact(sock, 2)
    if start[0] != 0xA5:
        raise RuntimeError("no start byte: %r" % start)
    rest = read_exact(sock, 13 - 2 + start[1] + 2)
    raw = start + rest
    body, crc = raw[:-2], struct.unpack("<H", raw[-2:])[0]
    if crc16_arc(body) != crc:
        raise RuntimeError("answer CRC %04x, computed %04x" % (crc, crc16_arc(body)))
    seq, bus, code, status = raw[2], raw[3], raw[4], raw[5]
    return {"seq": seq, "bus": bus, "code": code, "status": status, "payload": raw[13:-2]}


class Client:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)
        self.seq = 0

    def request(self, code, **fields):
        self.seq = (self.seq + 1) % 256
        self.sock.sendall(frame(self.seq, code, **fields))
        answer = read_answer(self.sock)
        check(answer["seq"] == self.seq, "sequence number echoed")
        check(answer["code"] == code | 0x80, "answer code is request code + 0x80")
        return answer


failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def main():
    emulator = sys.argv[1]
    check(crc16_arc(b"123456789") == 0xBB3D, "reference CRC of 123456789")

    proc = subprocess.Popen([emulator, "--model=minimal", "--tcp=127.0.0.1:0", "--login=py-check", "--table=40:00"],
                            stdout=subprocess.PIPE, text=True)
    try:
        port = None
        for line in proc.stdout:
            if line.startswith("tcp "):
                port = int(line.rsplit(":", 1)[1])
            if line.strip() == "ready":
                break
        client = Client(port)

        check(client.request(0x01)["status"] == 0, "online answered")
        check(client.request(0x10, table=40)["status"] == 40, "read before login needs a login")
        check(client.request(0x03, payload=b"wrong")["status"] == 35, "wrong login refused")
        check(client.request(0x03, payload=b"py-check")["status"] == 0, "login accepted")

        rng = random.Random(1234)
        for i in range(40):
            payload = bytes(rng.choice([0xA5, rng.randrange(256)]) for _ in range(rng.randrange(251)))
            check(client.request(0x11, table=40, payload=payload)["status"] == 0, "write %d" % i)
            answer = client.request(0x10, table=40)
            check(answer["status"] == 0 and answer["payload"] == payload, "read back %d bytes" % len(payload))

        # Page record: its CRC over 60 bytes, little-endian behind them.
        answer = client.request(0x20, table=0, address=0x01003180, argument=62)
        record = answer["payload"]
        check(len(record) == 62 and crc16_arc(record[:60]) == struct.unpack("<H", record[60:])[0],
              "page record carries its CRC-16/ARC")

        # A request with a wrong CRC is ignored; the next good one is answered.
        bad = bytearray(frame(200, 0x01))
        bad[-1] ^= 0xFF
        client.sock.sendall(bytes(bad))
        client.sock.settimeout(0.3)
        try:
            client.sock.recv(1)
            check(False, "a frame with a wrong CRC got an answer")
        except socket.timeout:
            pass
        client.sock.settimeout(5)
        check(client.request(0x01)["status"] == 0, "answered again after a broken frame")
        check(client.request(0x7F)["status"] == 5, "unknown code is an invalid command")
        client.sock.close()
    finally:
        proc.terminate()
        rc = proc.wait(timeout=10)
    check(rc == 0, "emulator ends cleanly on SIGTERM (rc %d)" % rc)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all framing checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
