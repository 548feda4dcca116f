#!/usr/bin/env python3
"""Holds our double printer against Python's format(x, '.16g') and our
double parser against Python's float(), over many random doubles and texts.

Usage: check_numbertext.py <numbertext_tool>
"""
import random
import struct
import subprocess
import sys
from decimal import Decimal, getcontext

SEED = 0x5EED1102
COUNT = 100000


def bits_of(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def double_of(bits):
    return struct.unpack('<d', struct.pack('<Q', bits))[0]


def random_doubles(rng):
    special = [0.0, -0.0, 1.0, -1.0, 0.1, 1 / 3, 5e-324, -5e-324, 2.2250738585072014e-308,
               2.225073858507201e-308, 1.7976931348623157e308, -1.7976931348623157e308,
               float('inf'), float('-inf'), 1e16, 9999999999999998.0, 1e15, 1e-4, 1e-5,
               0.00009999999999999999, 123456789012345678.0, 2 ** 53, 2 ** 63, 2 ** 64]
    values = list(special)
    while len(values) < COUNT:
        kind = rng.random()
        if kind < 0.5:  # every bit pattern: all exponents, subnormals
            x = double_of(rng.getrandbits(64))
            if x != x:
                continue
        elif kind < 0.7:  # values as users type them
            x = round(rng.uniform(-1e6, 1e6), rng.randint(0, 8))
        elif kind < 0.85:  # integers around the 16/17 digit border
            x = float(rng.randint(-10 ** 18, 10 ** 18))
        else:  # near powers of ten, where the 'g' form switches
            x = (10.0 ** rng.randint(-20, 20) * rng.choice([1, -1])
                 * (1 + rng.randint(-3, 3) * 2 ** -52))
        values.append(x)
    return values


def random_texts(rng, doubles):
    getcontext().prec = 800
    texts = []
    for x in doubles[:COUNT // 2]:
        if x != x or x in (float('inf'), float('-inf')):
            continue
        texts.append(repr(x))
        texts.append('%.17g' % x)
        texts.append(format(x, '.25e'))
    # Halfway between neighbours, written exactly: the hard cases of rounding.
    for x in doubles[:COUNT // 10]:
        if x != x or abs(x) == float('inf') or x == 0:
            continue
        up = double_of(bits_of(abs(x)) + 1)
        if up == float('inf'):
            continue
        middle = (Decimal(abs(x)) + Decimal(up)) / 2
        style = 'f' if 1e-30 < abs(x) < 1e30 else 'e'
        texts.append(('-' if x < 0 else '') + format(middle, style))
    # Long digit strings and exponents at the ends of the range.
    for _ in range(COUNT // 5):
        digits = ''.join(rng.choice('0123456789') for _ in range(rng.randint(1, 40)))
        point = rng.randint(0, len(digits))
        text = digits[:point] + '.' + digits[point:] if point < len(digits) else digits
        text += 'e%d' % rng.randint(-340, 320)
        texts.append(rng.choice(['', '-', '+']) + text)
    return texts


def run_tool(tool, lines):
    result = subprocess.run([tool], input='\n'.join(lines) + '\n', capture_output=True,
                            text=True, check=True)
    answers = result.stdout.split('\n')
    if len(answers) < len(lines):
        raise SystemExit('tool answered %d of %d requests' % (len(answers), len(lines)))
    return answers


def main():
    tool = sys.argv[1]
    rng = random.Random(SEED)
    doubles = random_doubles(rng)
    failures = []

    answers = run_tool(tool, ['p %016x' % bits_of(x) for x in doubles])
    for x, ours in zip(doubles, answers):
        expected = format(x, '.16g')
        if ours != expected:
            failures.append('print %r: ours %r, Python %r' % (x, ours, expected))

    texts = random_texts(rng, doubles)
    answers = run_tool(tool, ['s ' + t for t in texts])
    for text, answer in zip(texts, answers):
        bits_text, failed, complete = answer.split()
        expected = float(text)
        nonzero_digits = any(c in '123456789' for c in text.lower().split('e')[0])
        if abs(expected) == float('inf') or (expected == 0 and nonzero_digits):
            if failed != '1':
                failures.append('parse %r: ours %s, should fail (Python %r)'
                                % (text, bits_text, expected))
            continue
        if failed != '0' or complete != '1' or int(bits_text, 16) != bits_of(expected):
            failures.append('parse %r: ours %s failed=%s complete=%s, Python %r (%016x)'
                            % (text, bits_text, failed, complete, expected, bits_of(expected)))

    print('%d doubles printed, %d texts parsed, %d differences'
          % (len(doubles), len(texts), len(failures)))
    for line in failures[:20]:
        print(line)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
