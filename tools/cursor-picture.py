#!/usr/bin/env python3
"""Writes the X server's current mouse cursor as a PAM picture with its
transparency, and prints where it is drawn on the screen ("+X+Y", its top
left, as ImageMagick's -geometry takes it): a screenshot taken with
ImageMagick's import has no cursor, and a person sees one. Uses the XFixes
extension of the display in DISPLAY.
Usage: tools/cursor-picture.py OUT.pam
"""
import ctypes
import sys


class CursorImage(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_short), ("y", ctypes.c_short),
        ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
        ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
        ("cursor_serial", ctypes.c_ulong),
        ("pixels", ctypes.POINTER(ctypes.c_ulong)),
        ("atom", ctypes.c_ulong),
        ("name", ctypes.c_char_p),
    ]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: cursor-picture.py OUT.pam")
    xlib = ctypes.CDLL("libX11.so.6")
    xfixes = ctypes.CDLL("libXfixes.so.3")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("cursor-picture.py: no X display")
    image = xfixes.XFixesGetCursorImage(display).contents
    rows = []
    for y in range(image.height):
        row = bytearray()
        for x in range(image.width):
            argb = image.pixels[y * image.width + x] & 0xFFFFFFFF
            alpha = argb >> 24
            for shift in (16, 8, 0):
                # The server's colours are premultiplied by the alpha.
                row.append(min(255, ((argb >> shift) & 0xFF) * 255 // alpha) if alpha else 0)
            row.append(alpha)
        rows.append(bytes(row))
    with open(sys.argv[1], "wb") as out:
        out.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
                  % (image.width, image.height))
        out.write(b"".join(rows))
    print("%+d%+d" % (image.x - image.xhot, image.y - image.yhot))


if __name__ == "__main__":
    main()
