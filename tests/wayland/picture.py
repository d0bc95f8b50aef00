#!/usr/bin/env python3
"""Judges a screenshot in binary PPM (grim -t ppm) on standard input.

  picture.py solid R G B    exit 0 when nearly every pixel (99 %) is that colour
  picture.py drawn          exit 0 when the picture has many colours (an effect), not one plain fill
"""
import sys


def read_ppm(data):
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
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit("picture: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1:position + 1 + width * height * 3]
    return [tuple(pixels[i:i + 3]) for i in range(0, len(pixels), 3)]


def main():
    pixels = read_ppm(sys.stdin.buffer.read())
    if not pixels:
        raise SystemExit("picture: no pixels")
    if sys.argv[1] == "solid":
        colour = tuple(int(part) for part in sys.argv[2:5])
        near = sum(1 for pixel in pixels if all(abs(a - b) <= 8 for a, b in zip(pixel, colour)))
        share = near / len(pixels)
        print(f"{share:.3f} of the pixels are {colour}")
        return 0 if share >= 0.99 else 1
    colours = len(set(pixels[::7]))
    print(f"{colours} colours in every seventh pixel")
    return 0 if colours >= 64 else 1


sys.exit(main())
