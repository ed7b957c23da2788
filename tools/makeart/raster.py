"""A small RGB rasteriser for makeart: shapes given as inside-tests, sampled
4x4 per pixel for smooth edges, and writers for 24-bit BMP, PNG and
monochrome cursor files. Python's standard library only."""

import math
import struct
import zlib

import font5x7

SS = 4  # samples per pixel edge


class Canvas:
    def __init__(self, width, height, background=(192, 192, 192)):
        self.w = width
        self.h = height
        self.px = [list(background) for _ in range(width * height)]

    def get(self, x, y):
        return tuple(int(round(c)) for c in self.px[y * self.w + x])

    def put(self, x, y, colour, alpha=1.0):
        if 0 <= x < self.w and 0 <= y < self.h and alpha > 0:
            p = self.px[y * self.w + x]
            for i in range(3):
                p[i] = p[i] * (1 - alpha) + colour[i] * alpha

    def rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def hline(self, x0, x1, y, colour):
        for x in range(x0, x1 + 1):
            self.put(x, y, colour)

    def vline(self, x, y0, y1, colour):
        for y in range(y0, y1 + 1):
            self.put(x, y, colour)

    def fill(self, inside, bbox, colour, alpha=1.0):
        """Blends colour over every pixel by the share of its samples inside."""
        x0, y0, x1, y1 = bbox
        for py in range(max(0, int(math.floor(y0))), min(self.h, int(math.ceil(y1)) + 1)):
            for px in range(max(0, int(math.floor(x0))), min(self.w, int(math.ceil(x1)) + 1)):
                n = 0
                for j in range(SS):
                    sy = py + (j + 0.5) / SS
                    for i in range(SS):
                        if inside(px + (i + 0.5) / SS, sy):
                            n += 1
                if n:
                    self.put(px, py, colour, alpha * n / (SS * SS))

    def polygon(self, points, colour, alpha=1.0):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill(lambda x, y: point_in_polygon(points, x, y),
                  (min(xs), min(ys), max(xs), max(ys)), colour, alpha)

    def circle(self, cx, cy, r, colour, alpha=1.0):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                  (cx - r, cy - r, cx + r, cy + r), colour, alpha)

    def ring(self, cx, cy, r, width, colour):
        ro, ri = r + width / 2, r - width / 2
        self.fill(lambda x, y: ri * ri <= (x - cx) ** 2 + (y - cy) ** 2 <= ro * ro,
                  (cx - ro, cy - ro, cx + ro, cy + ro), colour)

    def arc(self, cx, cy, r, width, a0, a1, colour):
        """Part of a ring from angle a0 to a1 (degrees, counter-clockwise, 0 = east)."""
        ro, ri = r + width / 2, r - width / 2

        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if not ri * ri <= d <= ro * ro:
                return False
            a = math.degrees(math.atan2(cy - y, x - cx)) % 360
            return (a - a0) % 360 <= (a1 - a0) % 360

        self.fill(inside, (cx - ro, cy - ro, cx + ro, cy + ro), colour)

    def line(self, x0, y0, x1, y1, width, colour, alpha=1.0):
        r = width / 2
        self.fill(lambda x, y: segment_distance(x, y, x0, y0, x1, y1) <= r,
                  (min(x0, x1) - r, min(y0, y1) - r, max(x0, x1) + r, max(y0, y1) + r),
                  colour, alpha)

    def polyline(self, points, width, colour):
        for a, b in zip(points, points[1:]):
            self.line(a[0], a[1], b[0], b[1], width, colour)

    def text(self, x, y, text, colour, bold=False, spacing=1):
        """5x7 capitals at (x, y), pixel exact."""
        for ch in text:
            for row, bits in enumerate(font5x7.glyph(ch)):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        self.put(x + col, y + row, colour)
                        if bold:
                            self.put(x + col + 1, y + row, colour)
            x += font5x7.WIDTH + spacing + (1 if bold else 0)

    def text_up(self, x, y, text, colour, spacing=1):
        """Text turned a quarter to the left (reading upwards); (x, y) is the
        bottom-left corner of the first letter."""
        for ch in text:
            for row, bits in enumerate(font5x7.glyph(ch)):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        self.put(x + row, y - col, colour)
            y -= font5x7.WIDTH + spacing

    def blit(self, other, dx, dy):
        for y in range(other.h):
            for x in range(other.w):
                self.put(dx + x, dy + y, other.px[y * other.w + x])

    def copy(self):
        c = Canvas(self.w, self.h)
        c.px = [list(p) for p in self.px]
        return c


def point_in_polygon(points, x, y):
    inside = False
    n = len(points)
    j = n - 1
    for i in range(n):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def segment_distance(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def luminance(c):
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]


def bmp_bytes(canvas):
    """A 24-bit bottom-up BMP file."""
    row = (canvas.w * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        line = bytearray()
        for x in range(canvas.w):
            r, g, b = canvas.get(x, y)
            line += bytes((b, g, r))
        line += bytes(row - len(line))
        data += line
    header = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(data), 0, 0, 14 + len(header))
    return bytes(file_header + header + data)


def png_bytes(canvas):
    raw = bytearray()
    for y in range(canvas.h):
        raw.append(0)
        for x in range(canvas.w):
            raw += bytes(canvas.get(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def cursor_bytes(rows, hotspot):
    """A 32x32 monochrome .cur file from 32 strings: '#' black, 'o' white,
    anything else transparent."""
    size = 32
    xor = bytearray()
    andmask = bytearray()
    for y in range(size - 1, -1, -1):  # bottom-up
        line = rows[y].ljust(size)
        xbits = abits = 0
        for x in range(size):
            ch = line[x]
            xbits = (xbits << 1) | (1 if ch == "o" else 0)
            abits = (abits << 1) | (0 if ch in "#o" else 1)
        xor += xbits.to_bytes(4, "big")
        andmask += abits.to_bytes(4, "big")
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor) + len(andmask), 0, 0, 2, 0)
    image = header + palette + bytes(xor) + bytes(andmask)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return directory + entry + image
