#!/usr/bin/env python3
"""Checks the drawn art against what the dialog loads: every bitmap and
cursor id is in simple_art.rc, its file is a BMP or cursor file that Windows
reads, and each bitmap fits the control it is drawn on.

    python3 checkart.py ARTDIR"""

import os
import struct
import sys

# Control sizes in dialog units (width, height) and the bitmaps drawn on them.
PICTURE_BUTTON = (22, 24)  # scan source and image types
TOGGLE = (20, 20)
RESET = (30, 16)
USER = (26, 27)
ICON = (16, 14)
TAB = (9, 20)

NEEDED_BITMAPS = {
    PICTURE_BUTTON: [159, 160, 161, 162, 163, 250, 255, 256, 257],
    TOGGLE: [221, 238, 222, 229, 230, 239, 220, 236, 243, 249, 110, 232, 244, 253, 245, 248, 246, 247, 240],
    RESET: [233],
    USER: [164],
    ICON: [150, 151, 153, 154, 157, 158],
    TAB: [213, 214, 215, 216, 218, 219],
}
# Stretched over their buttons (EXIT, SCAN, PRESCAN, the end caps), or drawn
# at their own size (the USER figure for large fonts, the strip on the bars).
FREE_BITMAPS = [201, 202, 203, 206, 207, 208, 204, 205, 235, 209]
NEEDED_CURSORS = [171, 172, 173, 174, 175, 214]


def pixels(units):
    # MS Sans Serif 8 at 96 dpi: 6 x 13 pixel base units, 4 x 8 dialog units,
    # on Windows and in the project's prefixes, which have Wine's fonts.
    return units[0] * 6 // 4, units[1] * 13 // 8


def read_rc(path):
    entries = {}
    with open(path) as f:
        for line in f:
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[0].isdigit():
                entries[(int(parts[0]), parts[1])] = parts[2].strip().strip('"')
    return entries


def bmp_size(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, size, _, _, offset = struct.unpack_from("<2sIHHI", data)
    hsize, width, height, planes, bpp = struct.unpack_from("<IiiHH", data, 14)
    assert magic == b"BM" and size == len(data) and hsize == 40 and planes == 1 and bpp == 24, path
    assert offset + ((width * 3 + 3) // 4 * 4) * abs(height) <= len(data), path
    return width, abs(height)


def check_cursor(path):
    with open(path, "rb") as f:
        data = f.read()
    reserved, kind, count = struct.unpack_from("<HHH", data)
    width, height, _, _, hx, hy, length, offset = struct.unpack_from("<BBBBHHII", data, 6)
    assert reserved == 0 and kind == 2 and count == 1, path
    assert width == 32 and height == 32 and hx < 32 and hy < 32, path
    assert offset + length == len(data), path
    assert struct.unpack_from("<IiiHH", data, offset) == (40, 32, 64, 1, 1), path


def main(art):
    entries = read_rc(os.path.join(art, "simple_art.rc"))
    failures = []
    needed = [(i, "BITMAP", size) for size, ids in NEEDED_BITMAPS.items() for i in ids]
    needed += [(i, "BITMAP", None) for i in FREE_BITMAPS]
    needed += [(i, "CURSOR", None) for i in NEEDED_CURSORS]
    for ident, kind, units in needed:
        path = entries.get((ident, kind))
        if not path or not os.path.isfile(path):
            failures.append("%s %d missing" % (kind, ident))
            continue
        try:
            if kind == "CURSOR":
                check_cursor(path)
            else:
                w, h = bmp_size(path)
                if units:
                    cw, ch = pixels(units)
                    if w > cw or h > ch:
                        failures.append("BITMAP %d is %dx%d, larger than its %dx%d control" % (ident, w, h, cw, ch))
        except (AssertionError, struct.error) as e:
            failures.append("%s %d unreadable: %s" % (kind, ident, e))
    for line in failures:
        print(line, file=sys.stderr)
    print("%d resources checked, %d failures" % (len(needed), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
