#!/usr/bin/env python3
"""Draws the sample game's pictures as PNG files, with the standard library only.

Every picture is written twice: NAME.png at its size in points and NAME-hd.png at twice that, the
variant that screens taller than 480 pixels load. A picture set is the packaged one or the changes
of an update version:

    pictures.py packaged|v1|v2 OUT_DIR
"""
import math
import struct
import sys
import zlib
from pathlib import Path


def png(width, height, paint):
    """PNG bytes of an RGBA picture; paint(u, v) gives the colour at fractions u, v of the size
    (v = 0 at the top)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(paint((x + 0.5) / width, (y + 0.5) / height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))


def vertical(top, bottom):
    return lambda u, v: mix(top, bottom, v)


def disc(colour, rim):
    def paint(u, v):
        d = math.hypot(u - 0.5, v - 0.5) * 2
        if d > 1:
            return (0, 0, 0, 0)
        return rim if d > 0.75 else colour
    return paint


def box(fill, border, edge=0.08):
    def paint(u, v):
        inside = edge < u < 1 - edge and edge < v < 1 - edge
        return fill if inside else border
    return paint


def strip(u, v):
    """The strip above the update screen on tall screens: diagonal bands."""
    band = int((u * 8 + v * 2) * 2) % 2
    return (40, 44, 90, 255) if band else (28, 30, 64, 255)


def card(frame, emblem, points):
    """A card: a frame, a dark field and an emblem with `points` corners (0 for a disc)."""
    def paint(u, v):
        if not (0.06 < u < 0.94 and 0.05 < v < 0.95):
            return frame
        x, y = (u - 0.5) * 2, (v - 0.42) * 2
        r, a = math.hypot(x, y * 0.72), math.atan2(y, x)
        if points:
            limit = 0.55 * math.cos(math.pi / points) / math.cos(
                (a % (2 * math.pi / points)) - math.pi / points)
        else:
            limit = 0.55
        if r < limit:
            return emblem
        return mix((20, 22, 40, 255), (50, 40, 70, 255), v)
    return paint


GOLD, SILVER, RUBY = (230, 190, 60, 255), (190, 200, 210, 255), (200, 50, 70, 255)

# name -> (width, height in points, paint)
PACKAGED = {
    "Res/checkfile_bg": (320, 480, vertical((18, 20, 48, 255), (60, 40, 90, 255))),
    "Res/ship": (24, 24, disc((255, 220, 90, 255), (200, 120, 40, 255))),
    "Res/iPhone5": (320, 88, strip),
    "Res/button": (40, 40, box((70, 120, 200, 255), (230, 240, 255, 255), 0.1)),
    "Res/field": (200, 36, box((250, 250, 245, 255), (90, 90, 110, 255), 0.06)),
    "Res/coin": (24, 24, disc(GOLD, (160, 110, 30, 255))),
    "Res/cards/c1": (100, 140, card(SILVER, (90, 200, 120, 255), 0)),
    "Res/cards/c2": (100, 140, card(SILVER, (80, 150, 230, 255), 3)),
    "Res/cards/c3": (100, 140, card(GOLD, (240, 120, 60, 255), 4)),
    "Res/cards/c4": (100, 140, card(GOLD, (180, 90, 220, 255), 5)),
}
# The first update: a new card and a new look for the third.
V1 = {
    "Res/cards/c3": (100, 140, card(GOLD, (250, 210, 70, 255), 6)),
    "Res/cards/c5": (100, 140, card(RUBY, (255, 240, 200, 255), 8)),
}
# The second update: the second card redrawn, wider.
V2 = {
    "Res/cards/c2": (120, 140, card(RUBY, (120, 230, 250, 255), 3)),
}
SETS = {"packaged": PACKAGED, "v1": V1, "v2": V2}


def main(argv):
    if len(argv) != 3 or argv[1] not in SETS:
        sys.stderr.write(__doc__)
        return 2
    out = Path(argv[2])
    for name, (width, height, paint) in SETS[argv[1]].items():
        for suffix, scale in (("", 1), ("-hd", 2)):
            target = out / (name + suffix + ".png")
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(png(width * scale, height * scale, paint))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
