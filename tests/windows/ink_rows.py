#!/usr/bin/env python3
"""Counts the lines of dark text in a grey image (binary PGM) that reach past a
share of its width: a form page whose values are empty shows only its labels,
which end short of that share.

Usage: ink_rows.py IMAGE.pgm SHARE      prints the count
"""
import sys

DARK = 100  # grey level below which a pixel counts as ink


def read_pgm(path):
    with open(path, "rb") as stream:
        data = stream.read()
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != b"P5" or int(fields[3]) > 255:
        raise ValueError("not an 8-bit binary PGM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1:position + 1 + width * height]
    return width, height, pixels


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
