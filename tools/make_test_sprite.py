#!/usr/bin/env python3
"""Draws the badge sprite of the render test scene: a gold disc with a dark rim and a white star.

Standard library only: tools/make_test_sprite.py [OUTPUT_PNG] (default assets/Sprites/RenderTest/Badge.png).
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128


def star_inside(x, y, points=5, outer=0.62, inner=0.26):
    angle = math.atan2(y, x) + math.pi / 2
    radius = math.hypot(x, y)
    sector = 2 * math.pi / points
    a = (angle % sector) / sector
    # Radius of the star's edge at this angle: linear between tip and notch.
    edge = outer + (inner - outer) * (1 - abs(1 - 2 * a))
    return radius < edge


def pixel(px, py):
    x = (px + 0.5) / SIZE * 2 - 1
    y = (py + 0.5) / SIZE * 2 - 1
    r = math.hypot(x, y)
    if r > 0.98:
        return (0, 0, 0, 0)
    if r > 0.86:
        return (60, 40, 20, 255)
    if star_inside(x, y):
        return (255, 255, 255, 255)
    shade = 1.0 - 0.35 * r
    return (int(240 * shade), int(180 * shade), int(40 * shade), 255)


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
    default = os.path.join(os.path.dirname(__file__), "..", "assets", "Sprites", "RenderTest", "Badge.png")
    path = sys.argv[1] if len(sys.argv) > 1 else default
    write_png(path, [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)])


if __name__ == "__main__":
    main()
