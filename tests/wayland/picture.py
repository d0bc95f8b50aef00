#!/usr/bin/env python3
"""Judges a screenshot in binary PPM (grim -t ppm) on standard input.

  picture.py solid R G B    exit 0 when nearly every pixel (99 %) is that colour
  picture.py drawn          exit 0 when the picture has many colours (an effect), not one plain fill
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import netpbm  # noqa: E402


def read_ppm(data):
    try:
        _, _, pixels = netpbm.read(data, b"P6")
    except ValueError as error:
        raise SystemExit(f"picture: {error}")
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
