"""Draws the product's logo, kmlogo.km (a 24-bit BMP, 320 x 96), at build
time on the build machine, so that the installers carry it: the same design
as makelogo.exe (a white card, a blue band above, a blue rule below, the
product name between), lettered with makeart's 5x7 font scaled up. The file
depends on nothing but this script, byte for byte.
Usage: makelogo.py OUTPUT"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "makeart"))

import font5x7  # noqa: E402
import raster  # noqa: E402

WIDTH, HEIGHT = 320, 96
BAND_HEIGHT = 22
RULE_HEIGHT = 6
BAND = (0, 102, 153)
TEXT = (16, 32, 80)
WHITE = (255, 255, 255)
NAME = "TOVRIN"
SCALE = 7  # pixels a font dot


def draw():
    c = raster.Canvas(WIDTH, HEIGHT, WHITE)
    c.rect(0, 0, WIDTH, BAND_HEIGHT, BAND)
    c.rect(0, HEIGHT - RULE_HEIGHT, WIDTH, RULE_HEIGHT, BAND)
    width = font5x7.text_width(NAME) * SCALE
    height = font5x7.HEIGHT * SCALE
    x = (WIDTH - width) // 2
    y = BAND_HEIGHT + (HEIGHT - BAND_HEIGHT - RULE_HEIGHT - height) // 2
    for ch in NAME:
        for row, bits in enumerate(font5x7.glyph(ch)):
            for col, bit in enumerate(bits):
                if bit == "1":
                    c.rect(x + col * SCALE, y + row * SCALE, SCALE, SCALE, TEXT)
        x += (font5x7.WIDTH + 1) * SCALE
    return c


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: makelogo.py OUTPUT\n")
        return 2
    data = raster.bmp_bytes(draw())
    temporary = sys.argv[1] + ".new"
    with open(temporary, "wb") as out:
        out.write(data)
    os.replace(temporary, sys.argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
