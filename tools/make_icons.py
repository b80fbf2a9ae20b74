#!/usr/bin/env python3
"""Draws the game's UI icons: the info popup's "i", the no-connection popup's crossed signal and the
game's emblem (a tower on a shield) that the consent dialog shows.

Standard library only: tools/make_icons.py [ASSETS_DIR] (default assets/) writes Sprites/Icons/*.png.
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128
SAMPLES = 3  # per axis: edges are smoothed by supersampling

GOLD = (242, 193, 78)
DARK = (27, 36, 51)
WHITE = (255, 255, 255)
RED = (214, 69, 65)


def info(x, y):
    r = math.hypot(x, y)
    if r > 0.96:
        return None
    if r > 0.84:
        return DARK
    if abs(x) < 0.11 and -0.05 < y < 0.58:
        return WHITE
    if math.hypot(x, y + 0.32) < 0.13:
        return WHITE
    return GOLD


def no_internet(x, y):
    r = math.hypot(x, y)
    if r > 0.96:
        return None
    if r > 0.84:
        return DARK
    # The slash across the signal.
    if abs(x + y) < 0.1 and r < 0.72:
        return RED
    # Three arcs and a dot above the circle's lower third: the signal.
    cx, cy = x, y - 0.42
    d = math.hypot(cx, cy)
    angle = math.degrees(math.atan2(-cy, cx))
    if d < 0.1:
        return WHITE
    if 45 < angle < 135:
        for radius in (0.3, 0.5, 0.7):
            if abs(d - radius) < 0.055:
                return WHITE
    return GOLD


def emblem(x, y):
    # A shield: straight top, sides curving to a point at the bottom.
    top = -0.86
    if y < top:
        return None
    width = 0.8 if y < 0.1 else 0.8 * math.sqrt(max(0.0, 1 - ((y - 0.1) / 0.82) ** 2))
    if abs(x) > width or y > 0.92:
        return None
    inner = width - 0.1
    if abs(x) > inner or y < top + 0.1 or (y > 0.1 and math.hypot(x / 0.7, (y - 0.1) / 0.72) > 1):
        return DARK
    # A tower: body, three merlons, a door.
    if abs(x) < 0.26 and -0.3 < y < 0.6:
        if abs(x) < 0.09 and y > 0.34:
            return DARK
        return WHITE
    if -0.5 < y < -0.3 and any(abs(x - m) < 0.07 for m in (-0.23, 0.0, 0.23)):
        return WHITE
    return GOLD


def render(shape):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / SIZE * 2 - 1
                    y = (py + (sy + 0.5) / SAMPLES) / SIZE * 2 - 1
                    colour = shape(x, y)
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 255
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                covered = acc[3] / 255
                row.append(tuple(int(round(c / covered)) for c in acc[:3]) + (int(round(alpha)),))
        rows.append(row)
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "assets"
    for name, shape in (("Info", info), ("NoInternet", no_internet), ("Emblem", emblem)):
        write_png(os.path.join(root, "Sprites", "Icons", name + ".png"), render(shape))


if __name__ == "__main__":
    main()
