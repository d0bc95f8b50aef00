#!/usr/bin/env python3
"""Counts the lines of dark text in a grey image (binary PGM) that reach past a
share of its width: a form page whose values are empty shows only its labels,
which end short of that share.

Usage: ink_rows.py IMAGE.pgm SHARE      prints the count
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import netpbm  # noqa: E402

DARK = 100  # grey level below which a pixel counts as ink


def read_pgm(path):
    with open(path, "rb") as stream:
        return netpbm.read(stream.read(), b"P5")


def text_rows(width, height, pixels):
    """The rightmost ink column of each band of rows holding ink."""
    rows = []
    current = -1
    for y in range(height):
        line = pixels[y * width:(y + 1) * width]
        inked = [x for x in range(width) if line[x] < DARK]
        if inked:
            current = max(current, inked[-1])
        elif current >= 0:
            rows.append(current)
            current = -1
    if current >= 0:
        rows.append(current)
    return rows


def main():
    width, height, pixels = read_pgm(sys.argv[1])
    share = float(sys.argv[2])
    print(sum(1 for right in text_rows(width, height, pixels) if right > share * width))


if __name__ == "__main__":
    main()
