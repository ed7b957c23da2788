#!/usr/bin/env python3
"""Draws the art of the scanning dialog (Simple.dll): the button faces, the
owner-draw buttons, the slider icons, the paper-tab labels and the cursors.

    python3 makeart.py OUTDIR [--sheet]

writes one .bmp or .cur file per resource into OUTDIR, the resource fragment
simple_art.rc (lines "<id> BITMAP|CURSOR "<absolute path>"") and
manifest.txt (id, kind, width, height, what it shows). --sheet also writes
contact.png, every picture at three times its size on one sheet.

Sizes follow the controls: a dialog unit is 1.5 pixels across and 1.625
down at MS Sans Serif 8 on a 96 dpi display; picture-button faces leave
room for the button's own 3-pixel border. Where the button's back colour
shows, the background is light grey (192, 192, 192). Output depends on
nothing but this script, so every build draws the same bytes."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import font5x7  # noqa: E402
from raster import Canvas, bmp_bytes, cursor_bytes, luminance, png_bytes  # noqa: E402

BG = (192, 192, 192)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
SHADOW = (128, 128, 128)
LIGHT = (223, 223, 223)
NAVY = (0, 0, 128)
DARKGRAY = (64, 64, 64)

# Face sizes in pixels. Wine here measures MS Sans Serif 8 dialog units as
# 1.75 x 1.625 pixels, Windows at 96 dpi as 1.5 x 1.625: pictures copied
# into a control fit the smaller, pictures stretched over one take the size
# they are seen at here.
TYPE_FACE = (29, 33)     # 22 x 24 units: scan source and image types
DRAW_FACE = (27, 33)     # the part of it the pictures are drawn in
TOGGLE_FACE = (24, 26)   # 20 x 20 units: toggles and small push buttons
RESET_FACE = (39, 20)    # 30 x 16 units
BAR_BUTTON = (68, 33)    # 45 x 20 units at Windows' 6 x 13 base units, stretched over the button
END_CAP = (36, 33)       # 24 x 20 units, stretched
USER_NORMAL = (39, 43)   # 26 x 27 units
USER_LARGE = (48, 54)    # the same at large fonts (120 dpi)
SLIDER_ICON = (24, 22)   # 16 x 14 units
TAB_LABEL = (8, 29)      # inside a 9 x 20 unit paper tab
STRIP = (48, 6)          # gradient strip laid on the black bars


# ---------------------------------------------------------------- helpers

def bevel(c, x, y, w, h, outer_top, outer_bottom, inner_top, inner_bottom):
    """A Windows push-button edge: two lines each side, the top and left
    ones in the *_top colours."""
    c.hline(x, x + w - 1, y, outer_top)
    c.vline(x, y, y + h - 1, outer_top)
    c.hline(x, x + w - 1, y + h - 1, outer_bottom)
    c.vline(x + w - 1, y, y + h - 1, outer_bottom)
    c.hline(x + 1, x + w - 2, y + 1, inner_top)
    c.vline(x + 1, y + 1, y + h - 2, inner_top)
    c.hline(x + 1, x + w - 2, y + h - 2, inner_bottom)
    c.vline(x + w - 2, y + 1, y + h - 2, inner_bottom)


def raised(c, x, y, w, h):
    """A Windows push-button edge, raised."""
    bevel(c, x, y, w, h, LIGHT, BLACK, WHITE, SHADOW)


def sunken(c, x, y, w, h):
    """The same edge pressed in."""
    bevel(c, x, y, w, h, BLACK, WHITE, SHADOW, LIGHT)


def outline_rect(c, x, y, w, h, colour):
    c.hline(x, x + w - 1, y, colour)
    c.hline(x, x + w - 1, y + h - 1, colour)
    c.vline(x, y, y + h - 1, colour)
    c.vline(x + w - 1, y, y + h - 1, colour)


def disabled(face):
    """The grey, etched look of a disabled control: whatever stands out from
    the background becomes dark grey with a white shadow to its lower right."""
    out = Canvas(face.w, face.h)
    ink = [0.0] * (face.w * face.h)
    for y in range(face.h):
        for x in range(face.w):
            p = face.get(x, y)
            d = sum(abs(p[i] - BG[i]) for i in range(3))
            # Light paint (a yellow sun) counts less than dark paint.
            weight = 1.0 if luminance(p) < 170 else 0.6
            ink[y * face.w + x] = min(1.0, d / 120.0) * weight
    for y in range(face.h):
        for x in range(face.w):
            a = ink[y * face.w + x]
            if x > 0 and y > 0:
                shadow = ink[(y - 1) * face.w + x - 1]
                if shadow > a:
                    out.put(x, y, WHITE, shadow - a)
            if a > 0:
                out.put(x, y, SHADOW, a)
    return out


def washed(face):
    """A disabled look for pictures too fine to etch: faint and gray."""
    out = Canvas(face.w, face.h)
    for y in range(face.h):
        for x in range(face.w):
            p = face.get(x, y)
            v = luminance(p)
            out.put(x, y, tuple(int(BG[i] + (0.3 * p[i] + 0.7 * v - BG[i]) * 0.45) for i in range(3)))
    return out


def arrow_head(c, tipx, tipy, dx, dy, size, colour):
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    bx, by = tipx - dx * size, tipy - dy * size
    c.polygon([(tipx, tipy), (bx - dy * size * 0.6, by + dx * size * 0.6),
               (bx + dy * size * 0.6, by - dx * size * 0.6)], colour)


# ---------------------------------------------------------------- scene for the image types

def scene():
    """A small landscape: sky, sun, mountains, meadow (colour)."""
    w, h = 23, 25
    c = Canvas(w, h)
    for y in range(h):
        t = y / 15.0
        sky = (int(110 + 90 * t), int(160 + 70 * t), int(235 + 20 * t))
        c.hline(0, w - 1, y, tuple(min(255, v) for v in sky))
    c.circle(16.5, 6.5, 3.6, (255, 236, 64))
    c.circle(16.5, 6.5, 2.6, (255, 252, 200))
    c.polygon([(-1, 19), (6, 8), (10, 13), (14, 9), (24, 19)], (96, 72, 56))
    c.polygon([(4.3, 10.6), (6, 8), (7.7, 10.2), (6.4, 10.8)], (240, 240, 250))
    c.polygon([(-1, 17.5), (8, 15), (16, 16.5), (24, 14.5), (24, 26), (-1, 26)], (40, 130, 40))
    c.polygon([(-1, 22), (10, 20.5), (24, 21.5), (24, 26), (-1, 26)], (20, 90, 30))
    return c


def to_gray(c):
    return [[luminance(c.get(x, y)) for x in range(c.w)] for y in range(c.h)]


# Clustered-dot threshold matrix: dots grow from the centre of each cell.
CLUSTER = [[12, 5, 6, 13], [4, 0, 1, 7], [11, 3, 2, 8], [15, 10, 9, 14]]


def render_type(kind):
    src = scene()
    g = to_gray(src)
    out = Canvas(src.w, src.h)
    if kind == "lineart":
        for y in range(src.h):
            for x in range(src.w):
                out.put(x, y, WHITE if g[y][x] >= 118 else BLACK)
    elif kind == "diffusion":
        err = [row[:] for row in g]
        for y in range(src.h):
            for x in range(src.w):
                v = err[y][x]
                n = 255 if v >= 128 else 0
                out.put(x, y, (n, n, n))
                e = v - n
                for dx, dy, f in ((1, 0, 7), (-1, 1, 3), (0, 1, 5), (1, 1, 1)):
                    if 0 <= x + dx < src.w and y + dy < src.h:
                        err[y + dy][x + dx] += e * f / 16
    elif kind == "halftone":
        # Round dots on a 45-degree screen, each as large as its cell is dark.
        period = 4.6
        for y in range(src.h):
            for x in range(src.w):
                u = (x + 0.5 + y + 0.5) / period
                v = (x + 0.5 - y - 0.5) / period
                cu, cv = math.floor(u) + 0.5, math.floor(v) + 0.5
                cx = (cu + cv) * period / 2
                cy = (cu - cv) * period / 2
                gx = min(src.w - 1, max(0, int(cx)))
                gy = min(src.h - 1, max(0, int(cy)))
                darkness = (255 - g[gy][gx]) / 255
                # Dot area over cell area = darkness; cells are period / sqrt(2) apart.
                radius = period / math.sqrt(2) * math.sqrt(darkness / math.pi)
                dist = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                out.put(x, y, BLACK if dist < radius else WHITE)
    elif kind == "gray":
        for y in range(src.h):
            for x in range(src.w):
                v = g[y][x]
                out.put(x, y, (v, v, v))
    elif kind == "color":
        out = src
    elif kind == "color_disabled":
        for y in range(src.h):
            for x in range(src.w):
                p = src.get(x, y)
                v = luminance(p)
                out.put(x, y, tuple(int(192 + (0.25 * p[i] + 0.75 * v - 160) * 0.35) for i in range(3)))
    return out


def centred(draw):
    """A picture drawn in DRAW_FACE, centred on a TYPE_FACE."""
    def face(*args):
        c = Canvas(*TYPE_FACE)
        c.blit(draw(*args), (TYPE_FACE[0] - DRAW_FACE[0]) // 2, 0)
        return c
    return face


@centred
def image_type_face(kind):
    c = Canvas(*DRAW_FACE)
    pic = render_type(kind)
    x, y = 2, 3
    frame = SHADOW if kind == "color_disabled" else BLACK
    outline_rect(c, x - 1, y - 1, pic.w + 2, pic.h + 2, frame)
    c.blit(pic, x, y)
    if kind != "color_disabled":
        c.hline(x, x + pic.w + 1, y + pic.h + 1, SHADOW)
        c.vline(x + pic.w + 1, y, y + pic.h + 1, SHADOW)
    return c


# ---------------------------------------------------------------- scan sources

BODY = (232, 228, 216)
BODY_DARK = (150, 146, 136)
GLASS = (70, 110, 150)


def scanner_base(c, top=19):
    """A desktop scanner seen from the front and a little above."""
    c.polygon([(2, top), (6, top - 5), (26, top - 5), (24.5, top)], BODY)
    c.polygon([(2, top), (24.5, top), (24.5, top + 7), (2, top + 7)], BODY_DARK)
    c.polyline([(2, top), (6, top - 5), (26, top - 5), (24.5, top), (2, top)], 1, BLACK)
    c.polyline([(2, top), (2, top + 7), (24.5, top + 7), (24.5, top)], 1, BLACK)
    c.line(26, top - 5, 26, top + 2, 1, BLACK)
    c.line(24.5, top + 7, 26, top + 2, 1, BLACK)
    c.polygon([(24.5, top), (26, top - 5), (26, top + 2), (24.5, top + 7)], (120, 116, 108))
    c.rect(5, top + 3, 3, 2, (40, 200, 40))  # lamp light
    c.hline(11, 21, top + 4, (110, 106, 98))


@centred
def flatbed_face():
    c = Canvas(*DRAW_FACE)
    top = 22
    # Lid standing open behind the bed.
    c.polygon([(6.5, top - 5), (8, 2), (26, 2), (26, top - 5)], BODY)
    c.polyline([(6.5, top - 5), (8, 2), (26, 2), (26, top - 5)], 1, BLACK)
    c.polygon([(9.5, 4.5), (24, 4.5), (24, top - 7), (8.5, top - 7)], (250, 250, 250))
    scanner_base(c, top)
    c.polygon([(5, top - 1), (7.6, top - 4), (24, top - 4), (22.6, top - 1)], GLASS)
    c.polygon([(9, top - 1.5), (10.6, top - 3.5), (17, top - 3.5), (15.6, top - 1.5)], WHITE)
    return c


@centred
def feeder_face():
    c = Canvas(*DRAW_FACE)
    top = 22
    # Sheets leaning in the feeder tray above the closed scanner.
    for i, shade in enumerate(((210, 210, 210), (235, 235, 235), WHITE)):
        o = i * 2
        pts = [(9 + o, top - 5), (5 + o, 2 + o), (17 + o, 2 + o), (21 + o, top - 5)]
        c.polygon(pts, shade)
        c.polyline(pts + [pts[0]], 1, BLACK)
    for k in range(3):
        y = 7 + k * 3
        c.line(10 + y * 0.2, y + 2, 18 + y * 0.2, y + 2, 1, SHADOW)
    scanner_base(c, top)
    # Feed arrow.
    c.line(3, 4, 3, 12, 1.6, NAVY)
    arrow_head(c, 3, 15, 0, 1, 3.5, NAVY)
    return c


@centred
def transparency_face():
    c = Canvas(*DRAW_FACE)
    top = 22
    # Lamp lid with light falling on a film strip.
    c.polygon([(6.5, top - 5), (8, 2), (26, 2), (26, top - 5)], BODY)
    c.polyline([(6.5, top - 5), (8, 2), (26, 2), (26, top - 5)], 1, BLACK)
    c.rect(12, 4, 10, 2, (255, 240, 120))
    for x0 in (12.5, 17, 21.5):
        c.line(x0, 6.5, x0 + (x0 - 17) * 0.3, 9.5, 1, (230, 180, 0))
    # Film strip with sprocket holes and two frames.
    film = [(8.5, 10.5), (25, 10.5), (25, 16), (8, 16)]
    c.polygon(film, (40, 28, 20))
    for x in range(9, 25, 2):
        c.rect(x, 11, 1, 1, (230, 230, 230))
        c.rect(x, 15, 1, 1, (230, 230, 230))
    c.rect(10, 12, 6, 3, (230, 150, 60))
    c.rect(17, 12, 6, 3, (120, 170, 220))
    scanner_base(c, top)
    c.polygon([(5, top - 1), (7.6, top - 4), (24, top - 4), (22.6, top - 1)], GLASS)
    return c


# ---------------------------------------------------------------- toggles and small buttons

def autorange_face():
    c = Canvas(*TOGGLE_FACE)
    # Histogram, with the levels spread to the full range by two brackets.
    heights = [2, 4, 7, 11, 14, 12, 9, 10, 13, 9, 5, 3]
    base = 19
    for i, hgt in enumerate(heights):
        c.rect(6 + i, base - hgt, 1, hgt, NAVY if i % 2 == 0 else (40, 40, 170))
    c.hline(2, 21, base, BLACK)
    c.vline(3, 4, base + 3, BLACK)
    c.vline(20, 4, base + 3, BLACK)
    arrow_head(c, 4.5, 22.5, -1, 0, 3, (192, 0, 0))
    arrow_head(c, 19.5, 22.5, 1, 0, 3, (192, 0, 0))
    c.line(6, 22.5, 17.5, 22.5, 1.2, (192, 0, 0))
    return c


def autosize_face():
    c = Canvas(*TOGGLE_FACE)
    # A page on the bed, with the frame drawn tight around it.
    c.rect(7, 7, 10, 12, WHITE)
    outline_rect(c, 7, 7, 10, 12, BLACK)
    for y in (10, 12, 14):
        c.hline(9, 14, y, SHADOW)
    red = (200, 0, 0)
    for (x, y, dx, dy) in ((4, 4, 1, 1), (19, 4, -1, 1), (4, 21, 1, -1), (19, 21, -1, -1)):
        c.hline(min(x, x + 3 * dx), max(x, x + 3 * dx), y, red)
        c.vline(x, min(y, y + 3 * dy), max(y, y + 3 * dy), red)
    for x in range(8, 17, 3):
        c.rect(x, 4, 2, 1, red)
        c.rect(x, 21, 2, 1, red)
    for y in range(9, 18, 3):
        c.rect(4, y, 1, 2, red)
        c.rect(19, y, 1, 2, red)
    return c


def descreen_face(on):
    c = Canvas(*TOGGLE_FACE)
    x0, y0, w, h = 3, 3, 18, 20
    c.rect(x0, y0, w, h, WHITE)
    if not on:
        # A printed screen: dots on a slant grid, growing to the right.
        for j in range(-2, 12):
            for i in range(-2, 12):
                cx = x0 + 1 + i * 2.3 + j * 0.9
                cy = y0 + 1 + j * 2.3 - i * 0.9
                if x0 <= cx < x0 + w and y0 <= cy < y0 + h:
                    r = 0.35 + 0.75 * (cx - x0) / w
                    c.circle(cx, cy, r, BLACK)
    else:
        # The same tones made smooth.
        for x in range(w):
            v = int(245 - 190 * x / (w - 1))
            c.vline(x0 + x, y0, y0 + h - 1, (v, v, v))
    outline_rect(c, x0 - 1, y0 - 1, w + 2, h + 2, BLACK)
    return c


def colormatch_face():
    c = Canvas(*TOGGLE_FACE)
    # Three light circles mixing where they overlap.
    cx, cy, r = 12, 13, 5.6
    spots = [((255, 0, 0), cx, cy - 3.6), ((0, 200, 0), cx - 3.3, cy + 2.2), ((0, 0, 255), cx + 3.3, cy + 2.2)]

    def mix(x, y):
        col = [0, 0, 0]
        inside = False
        for colour, sx, sy in spots:
            if (x - sx) ** 2 + (y - sy) ** 2 <= r * r:
                inside = True
                for i in range(3):
                    col[i] = max(col[i], colour[i])
        return tuple(col) if inside else None

    for py in range(c.h):
        for px in range(c.w):
            acc = [0.0, 0.0, 0.0]
            n = 0
            for j in range(4):
                for i in range(4):
                    m = mix(px + (i + 0.5) / 4, py + (j + 0.5) / 4)
                    if m:
                        n += 1
                        for k in range(3):
                            acc[k] += m[k]
            if n:
                c.put(px, py, tuple(a / n for a in acc), n / 16)
    for _, sx, sy in spots:
        c.ring(sx, sy, r, 0.8, (40, 40, 40))
    return c


def reset_face():
    c = Canvas(*RESET_FACE)
    # A turning arrow: back to the start.
    cx, cy = 19.5, 10.5
    green = (0, 120, 0)
    r, end = 5.8, math.radians(60)
    c.arc(cx, cy, r, 2.2, 120, 60, green)
    # The head where the turn ends, pointing on along the circle.
    ex, ey = cx + r * math.cos(end), cy - r * math.sin(end)
    tx, ty = -math.sin(end), -math.cos(end)
    arrow_head(c, ex + 3.2 * tx, ey + 3.2 * ty, tx, ty, 4.6, green)
    return c


def calibration_face():
    c = Canvas(*TOGGLE_FACE)
    # A gray step wedge under a registration target.
    for i in range(6):
        v = int(i * 255 / 5)
        c.rect(3 + i * 3, 18, 3, 5, (v, v, v))
    outline_rect(c, 2, 17, 20, 7, BLACK)
    c.ring(12, 8.5, 5, 1.2, (180, 0, 0))
    c.line(12, 1.5, 12, 15.5, 1, BLACK)
    c.line(5, 8.5, 19, 8.5, 1, BLACK)
    c.circle(12, 8.5, 1.6, (180, 0, 0))
    return c


def invert_face(negative):
    c = Canvas(*TOGGLE_FACE)
    paper, ink = (BLACK, WHITE) if negative else (WHITE, BLACK)
    c.rect(4, 3, 16, 20, paper)
    outline_rect(c, 3, 2, 18, 22, BLACK)
    # A letter A on the page.
    c.polygon([(12, 5), (17.5, 20), (15, 20), (12, 11), (9, 20), (6.5, 20)], ink)
    c.rect(9, 14, 6, 2, ink)
    return c


def speed_face():
    c = Canvas(*TOGGLE_FACE)
    # Fast forward with motion streaks.
    red = (200, 0, 0)
    c.polygon([(8, 6), (15, 13), (8, 20)], red)
    c.polygon([(14, 6), (21, 13), (14, 20)], red)
    c.polyline([(8, 6), (15, 13), (8, 20), (8, 6)], 1, (100, 0, 0))
    c.polyline([(14, 6), (21, 13), (14, 20), (14, 6)], 1, (100, 0, 0))
    for y, x0 in ((8, 2), (13, 1), (18, 2)):
        c.hline(x0, 6, y, SHADOW)
    return c


def quality_face():
    c = Canvas(*TOGGLE_FACE)
    # A gold star.
    pts = []
    for k in range(10):
        a = math.radians(-90 + k * 36)
        r = 10 if k % 2 == 0 else 4.2
        pts.append((12 + r * math.cos(a), 13.5 + r * math.sin(a)))
    c.polygon(pts, (255, 200, 0))
    c.polyline(pts + [pts[0]], 1, (128, 80, 0))
    c.circle(10, 11.5, 1.3, (255, 250, 200))
    return c


def gamma_face():
    c = Canvas(*TOGGLE_FACE)
    # The gamma curve in a small chart.
    c.rect(4, 3, 17, 18, WHITE)
    for k in range(1, 4):
        c.vline(4 + k * 4, 3, 20, LIGHT)
        c.hline(4, 20, 3 + k * 4 + 1, LIGHT)
    c.line(4.5, 20.5, 20.5, 3.5, 1, (160, 160, 160))
    pts = [(4.5 + 16 * t, 20.5 - 17 * (t ** (1 / 2.2))) for t in [i / 16 for i in range(17)]]
    c.polyline(pts, 1.6, (0, 0, 200))
    c.vline(3, 2, 21, BLACK)
    c.hline(3, 21, 21, BLACK)
    return c


def unit_face():
    c = Canvas(*TOGGLE_FACE)
    # A yellow ruler with inch-style ticks.
    ruler = [(1.5, 15), (19, 3.5), (23, 9.5), (5.5, 21)]
    c.polygon(ruler, (250, 215, 60))
    c.polyline(ruler + [ruler[0]], 1, BLACK)
    for k in range(1, 9):
        t = k / 9
        x = 1.5 + (19 - 1.5) * t
        y = 15 + (3.5 - 15) * t
        length = 4.2 if k % 4 == 0 else (3 if k % 2 == 0 else 1.8)
        c.line(x, y, x + 0.55 * length, y + 0.83 * length, 0.9, BLACK)
    return c


# ---------------------------------------------------------------- slider icons

def dots_icon(coarse):
    c = Canvas(*SLIDER_ICON)
    if coarse:
        for j in range(3):
            for i in range(3):
                c.circle(6.5 + i * 5.5, 5.5 + j * 5.5, 2.0, BLACK)
    else:
        for j in range(6):
            for i in range(7):
                c.circle(4.5 + i * 2.5, 4.5 + j * 2.6, 0.8, BLACK)
    return c


def sun_icon(bright):
    c = Canvas(*SLIDER_ICON)
    cx, cy = 12, 11
    colour = (255, 220, 0) if bright else (96, 96, 96)
    rim = (160, 100, 0) if bright else (32, 32, 32)
    rays = 8.5 if bright else 6.3
    for k in range(8):
        a = math.radians(k * 45)
        c.line(cx + 4.6 * math.cos(a), cy + 4.6 * math.sin(a),
               cx + rays * math.cos(a), cy + rays * math.sin(a), 1.3, rim)
    c.circle(cx, cy, 3.8, rim)
    c.circle(cx, cy, 3.0, colour)
    return c


def contrast_icon(high):
    c = Canvas(*SLIDER_ICON)
    cx, cy, r = 12, 11, 8
    a, b = ((0, 0, 0), (255, 255, 255)) if high else ((110, 110, 110), (165, 165, 165))
    c.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x < cx, (cx - r, cy - r, cx + r, cy + r), a)
    c.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x >= cx, (cx - r, cy - r, cx + r, cy + r), b)
    c.ring(cx, cy, r, 1, BLACK)
    return c


# ---------------------------------------------------------------- owner-draw buttons

def bar_button(label, pressed):
    c = Canvas(*BAR_BUTTON)
    (sunken if pressed else raised)(c, 0, 0, c.w, c.h)
    tw = font5x7.text_width(label, bold=True)
    x = (c.w - tw) // 2 + (1 if pressed else 0)
    y = (c.h - font5x7.HEIGHT) // 2 + (1 if pressed else 0)
    c.text(x, y, label, BLACK, bold=True)
    return c


def end_cap(left):
    c = Canvas(*END_CAP)
    raised(c, 0, 0, c.w, c.h)
    # Grip ridges facing the bar's buttons.
    x = c.w - 10 if left else 6
    for k in range(3):
        c.vline(x + k * 2, 6, c.h - 7, WHITE)
        c.vline(x + k * 2 + 1, 6, c.h - 7, SHADOW)
    # The maker's round mark on the outer end.
    mx = 11 if left else c.w - 12
    c.circle(mx + 0.5, c.h / 2, 6, SHADOW)
    c.circle(mx + 0.5, c.h / 2, 5, NAVY)
    c.text(int(mx - 2), int(c.h / 2 - 3.5), "K", WHITE)
    return c


def user_face(size):
    c = Canvas(*size)
    raised(c, 0, 0, c.w, c.h)
    s = c.w / 39.0
    cx = c.w / 2
    body = (0, 64, 160)
    c.polygon([(cx - 11 * s, c.h - 6 * s), (cx - 10 * s, 27 * s), (cx - 6 * s, 23 * s), (cx + 6 * s, 23 * s),
               (cx + 10 * s, 27 * s), (cx + 11 * s, c.h - 6 * s)], body)
    c.circle(cx, 15 * s, 6.3 * s, (120, 60, 30))
    c.circle(cx, 15.5 * s, 5.5 * s, (240, 190, 150))
    c.polygon([(cx - 2.5 * s, 23 * s), (cx, 28 * s), (cx + 2.5 * s, 23 * s)], WHITE)
    return c


def tab_label(text):
    c = Canvas(*TAB_LABEL, background=WHITE)
    length = font5x7.text_width(text)
    y = (c.h + length) // 2 - 1
    c.text_up(0, y, text, BLACK)
    return c


def gradient_strip():
    c = Canvas(*STRIP)
    for y in range(c.h):
        t = y / (c.h - 1)
        v = int(240 - 150 * abs(t - 0.3) / 0.7)
        c.hline(0, c.w - 1, y, (v, v, v))
    return c


# ---------------------------------------------------------------- cursors

def cursor_rows(shapes):
    """Black shapes with a white rim, as Windows draws its sizing cursors."""
    c = Canvas(32, 32, background=(255, 255, 255))
    for draw in shapes:
        draw(c)
    solid = [[c.get(x, y)[0] < 128 for x in range(32)] for y in range(32)]
    rows = []
    for y in range(32):
        row = ""
        for x in range(32):
            if solid[y][x]:
                row += "#"
            elif any(solid[y + dy][x + dx] for dy in (-1, 0, 1) for dx in (-1, 0, 1)
                     if 0 <= x + dx < 32 and 0 <= y + dy < 32):
                row += "o"
            else:
                row += "."
        rows.append(row)
    return rows


def double_arrow(c, x0, y0, x1, y1):
    c.line(x0, y0, x1, y1, 1.6, BLACK)
    arrow_head(c, x0, y0, x0 - x1, y0 - y1, 5, BLACK)
    arrow_head(c, x1, y1, x1 - x0, y1 - y0, 5, BLACK)


def hourglass_rows():
    c = Canvas(32, 32, background=(128, 0, 128))
    c.rect(8, 4, 16, 3, BLACK)
    c.rect(8, 25, 16, 3, BLACK)
    glass = [(10, 7), (22, 7), (22, 10), (17, 16), (22, 22), (22, 25), (10, 25), (10, 22), (15, 16), (10, 10)]
    c.polygon(glass, WHITE)
    c.polyline(glass + [glass[0]], 1.2, BLACK)
    c.polygon([(12.5, 10.5), (19.5, 10.5), (16, 14.5)], BLACK)
    c.polygon([(16, 19), (20.5, 23.5), (11.5, 23.5)], BLACK)
    c.line(16, 14, 16, 23, 1, BLACK)
    rows = []
    for y in range(32):
        row = ""
        for x in range(32):
            p = c.get(x, y)
            if p == (128, 0, 128):
                row += "."
            elif luminance(p) < 110:
                row += "#"
            else:
                row += "o"
        rows.append(row)
    return rows


CURSORS = [
    (171, "move: four arrows", (16, 16),
     lambda: cursor_rows([lambda c: double_arrow(c, 16, 3, 16, 29), lambda c: double_arrow(c, 3, 16, 29, 16)])),
    (172, "size top or bottom edge: up and down arrows", (16, 16),
     lambda: cursor_rows([lambda c: double_arrow(c, 16, 4, 16, 28)])),
    (173, "size left or right edge: left and right arrows", (16, 16),
     lambda: cursor_rows([lambda c: double_arrow(c, 4, 16, 28, 16)])),
    (174, "size top-left or bottom-right corner: diagonal arrows", (16, 16),
     lambda: cursor_rows([lambda c: double_arrow(c, 7, 7, 25, 25)])),
    (175, "size top-right or bottom-left corner: diagonal arrows", (16, 16),
     lambda: cursor_rows([lambda c: double_arrow(c, 25, 7, 7, 25)])),
    (214, "busy: hourglass", (16, 16), hourglass_rows),
]


# ---------------------------------------------------------------- the bitmap table

def bitmaps():
    """(id, what it shows, drawing function), in id order."""
    lineart = lambda: image_type_face("lineart")  # noqa: E731
    return sorted([
        (110, "INVERT up: positive page, black letter on white", lambda: invert_face(False)),
        (232, "INVERT down: negative page, white letter on black", lambda: invert_face(True)),
        (150, "brightness slider, dark end: dim sun", lambda: sun_icon(False)),
        (151, "brightness slider, bright end: bright sun", lambda: sun_icon(True)),
        (153, "contrast slider, high end: black and white halves", lambda: contrast_icon(True)),
        (154, "contrast slider, low end: two near grays", lambda: contrast_icon(False)),
        (157, "resolution slider, low end: coarse dots", lambda: dots_icon(True)),
        (158, "resolution slider, high end: fine dots", lambda: dots_icon(False)),
        (159, "LINEART: landscape in black and white", lineart),
        (160, "DIFFUSION: landscape in error-diffused dots", lambda: image_type_face("diffusion")),
        (161, "HALFTONE: landscape in clustered halftone dots", lambda: image_type_face("halftone")),
        (162, "GRAY: landscape in gray levels", lambda: image_type_face("gray")),
        (163, "COLOR: landscape in colour", lambda: image_type_face("color")),
        (250, "COLOR disabled: landscape washed out", lambda: image_type_face("color_disabled")),
        (164, "USER button: person, normal fonts", lambda: user_face(USER_NORMAL)),
        (235, "USER button: person, large fonts", lambda: user_face(USER_LARGE)),
        (201, "EXIT button up", lambda: bar_button("EXIT", False)),
        (202, "SCAN button up", lambda: bar_button("SCAN", False)),
        (203, "PRESCAN button up", lambda: bar_button("PRESCAN", False)),
        (206, "EXIT button pressed", lambda: bar_button("EXIT", True)),
        (207, "SCAN button pressed", lambda: bar_button("SCAN", True)),
        (208, "PRESCAN button pressed", lambda: bar_button("PRESCAN", True)),
        (204, "button bar, left end cap", lambda: end_cap(True)),
        (205, "button bar, right end cap", lambda: end_cap(False)),
        (209, "gray gradient strip for the black bars", gradient_strip),
        (213, "paper tab label CARD (upright)", lambda: tab_label("CARD")),
        (214, "paper tab label B5 (upright)", lambda: tab_label("B5")),
        (215, "paper tab label A5 (upright)", lambda: tab_label("A5")),
        (216, "paper tab label A4 (upright)", lambda: tab_label("A4")),
        (218, "paper tab label LTR (upright)", lambda: tab_label("LTR")),
        (219, "paper tab label LEGAL (upright)", lambda: tab_label("LEGAL")),
        (220, "COLORMATCH: three mixing colour circles", colormatch_face),
        (236, "COLORMATCH disabled", lambda: washed(colormatch_face())),
        (221, "AUTORANGE: histogram spread by two arrows", autorange_face),
        (238, "AUTORANGE disabled", lambda: disabled(autorange_face())),
        (222, "AUTOSIZE: crop frame tight around a page", autosize_face),
        (229, "DESCREEN up: printed halftone screen", lambda: descreen_face(False)),
        (230, "DESCREEN down: the same tones made smooth", lambda: descreen_face(True)),
        (239, "DESCREEN disabled", lambda: washed(descreen_face(False))),
        (233, "RESET: turning arrow", reset_face),
        (240, "UNIT: ruler", unit_face),
        (243, "CALIBRATION: gray wedge and registration target", calibration_face),
        (249, "CALIBRATION disabled", lambda: disabled(calibration_face())),
        (244, "SPEED: fast-forward arrows", speed_face),
        (253, "SPEED disabled", lambda: disabled(speed_face())),
        (245, "QUALITY: gold star", quality_face),
        (248, "QUALITY disabled", lambda: disabled(quality_face())),
        (246, "GAMMA: gamma curve chart", gamma_face),
        (247, "GAMMA disabled", lambda: disabled(gamma_face())),
        (255, "scan source: sheet feeder", feeder_face),
        (256, "scan source: flatbed", flatbed_face),
        (257, "scan source: transparency unit", transparency_face),
    ], key=lambda row: row[0])


def contact_sheet(items, zoom=3):
    """Every picture at zoom, with its id, on a white sheet."""
    cell_w = max(c.w for _, _, c in items) * zoom + 12
    cell_h = max(c.h for _, _, c in items) * zoom + 22
    columns = 8
    rows = (len(items) + columns - 1) // columns
    sheet = Canvas(columns * cell_w, rows * cell_h, background=(255, 255, 255))
    for n, (ident, kind, c) in enumerate(items):
        x0 = (n % columns) * cell_w + 6
        y0 = (n // columns) * cell_h + 4
        sheet.text(x0, y0, ("C" if kind == "CURSOR" else "") + str(ident), BLACK)
        for y in range(c.h):
            for x in range(c.w):
                p = c.get(x, y)
                sheet.rect(x0 + x * zoom, y0 + 10 + y * zoom, zoom, zoom, p)
    return sheet


def cursor_canvas(rows):
    c = Canvas(32, 32, background=(0, 128, 128))
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "#":
                c.put(x, y, BLACK)
            elif ch == "o":
                c.put(x, y, WHITE)
    return c


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = os.path.abspath(argv[1])
    os.makedirs(out, exist_ok=True)
    rc = ["// Drawn by tools/makeart/makeart.py; regenerated at every build.\n"]
    manifest = []
    sheet_items = []
    for ident, what, draw in bitmaps():
        c = draw()
        path = os.path.join(out, "bitmap%d.bmp" % ident)
        with open(path, "wb") as f:
            f.write(bmp_bytes(c))
        rc.append('%d BITMAP "%s"\n' % (ident, path.replace("\\", "/")))
        manifest.append("%d BITMAP %dx%d %s\n" % (ident, c.w, c.h, what))
        sheet_items.append((ident, "BITMAP", c))
    for ident, what, hotspot, draw in CURSORS:
        rows = draw()
        path = os.path.join(out, "cursor%d.cur" % ident)
        with open(path, "wb") as f:
            f.write(cursor_bytes(rows, hotspot))
        rc.append('%d CURSOR "%s"\n' % (ident, path.replace("\\", "/")))
        manifest.append("%d CURSOR 32x32 %s\n" % (ident, what))
        sheet_items.append((ident, "CURSOR", cursor_canvas(rows)))
    if "--sheet" in argv:
        with open(os.path.join(out, "contact.png"), "wb") as f:
            f.write(png_bytes(contact_sheet(sheet_items)))
    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.writelines(manifest)
    # The fragment last: it is the build's output, so a failure above leaves none.
    with open(os.path.join(out, "simple_art.rc"), "w") as f:
        f.writelines(rc)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
