#!/usr/bin/python3
"""Draws the two icons of the About dialog into icon/.

vorlan.png (54x43): a spiral of coloured bands on a dark rounded plate.
qt.png (64x46): the letters "Qt" drawn with plain strokes on a rounded plate.

Both are drawn at several times their size and scaled down, which smooths the
edges. Needs Python 3 with Pillow (Debian: python3-pil).

    tools/make-icons.py [output directory, default: icon/ beside tools/]
"""

import colorsys
import math
import os
import sys

from PIL import Image, ImageDraw

SCALE = 8


def rounded_plate(width, height, radius, fill):
    plate = Image.new("RGBA", (width * SCALE, height * SCALE), (0, 0, 0, 0))
    ImageDraw.Draw(plate).rounded_rectangle(
        (0, 0, width * SCALE - 1, height * SCALE - 1), radius=radius * SCALE, fill=fill)
    return plate


def spiral_icon(width=54, height=43):
    plate = rounded_plate(width, height, 8, (14, 16, 34, 255))
    pattern = Image.new("RGBA", plate.size)
    pixels = pattern.load()
    cx, cy = plate.size[0] / 2.0, plate.size[1] / 2.0
    reach = min(cx, cy) * 1.15
    for y in range(plate.size[1]):
        for x in range(plate.size[0]):
            dx, dy = (x - cx) / reach, (y - cy) / reach
            r = math.hypot(dx, dy)
            angle = math.atan2(dy, dx)
            # Three arms winding outwards on a logarithmic spiral.
            phase = 3.0 * angle + 5.0 * math.log(r + 0.02)
            band = 0.5 + 0.5 * math.cos(phase)
            glow = max(0.0, 1.0 - r) ** 0.6
            hue = (0.55 + 0.35 * r + 0.05 * math.sin(angle)) % 1.0
            red, green, blue = colorsys.hsv_to_rgb(hue, 0.75, 1.0)
            level = 1.4 * band ** 1.5 * glow + 0.9 * max(0.0, 1.0 - 6.0 * r)
            alpha = min(1.0, level)
            pixels[x, y] = (int(255 * min(1.0, red * level + 0.3 * max(0.0, 1.0 - 6.0 * r))),
                            int(255 * min(1.0, green * level + 0.3 * max(0.0, 1.0 - 6.0 * r))),
                            int(255 * min(1.0, blue * level + 0.3 * max(0.0, 1.0 - 6.0 * r))),
                            int(255 * alpha))
    mask = plate.getchannel("A")
    plate = Image.alpha_composite(plate, pattern)
    plate.putalpha(mask)
    return plate.resize((width, height), Image.LANCZOS)


def letters_icon(width=64, height=46):
    plate = rounded_plate(width, height, 9, (52, 84, 122, 255))
    draw = ImageDraw.Draw(plate)
    white = (245, 247, 250, 255)
    stroke = 5 * SCALE
    # Q: an oval ring with a short tail across its lower right.
    q_box = (10 * SCALE, 8 * SCALE, 34 * SCALE, 38 * SCALE)
    draw.ellipse(q_box, outline=white, width=stroke)
    draw.line((25 * SCALE, 29 * SCALE, 35 * SCALE, 40 * SCALE), fill=white, width=stroke)
    # t: a stem with a crossbar, its foot bending to the right.
    stem = [(44, 10), (44, 32), (45, 35), (48, 36.5), (54, 36.5)]
    draw.line([(x * SCALE, y * SCALE) for x, y in stem], fill=white, width=stroke, joint="curve")
    draw.line((38 * SCALE, 18 * SCALE, 53 * SCALE, 18 * SCALE), fill=white, width=4 * SCALE)
    return plate.resize((width, height), Image.LANCZOS)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, os.pardir, "icon")
    os.makedirs(out, exist_ok=True)
    spiral_icon().save(os.path.join(out, "vorlan.png"), optimize=True)
    letters_icon().save(os.path.join(out, "qt.png"), optimize=True)


if __name__ == "__main__":
    main()
