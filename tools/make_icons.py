#!/usr/bin/env python3
"""Draws the game's UI icons: the info popup's "i", the no-connection popup's crossed signal, the
game's emblem (a tower on a shield) that the consent dialog shows, and the buff icons of the health bars
(slow, freeze, burn, stun, haste: a white sign on a round badge of the buff's colour).

Standard library only: tools/make_icons.py [ASSETS_DIR] (default assets/) writes Sprites/Icons/*.png and
Sprites/Buffs/*.png.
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


def badge(fill, sign):
    """A round badge: a dark ring around `fill`, white where `sign` holds."""
    def shape(x, y):
        r = math.hypot(x, y)
        if r > 0.96:
            return None
        if r > 0.84:
            return DARK
        return WHITE if sign(x, y) else fill
    return shape


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def slow_sign(x, y):
    # An hourglass: two triangles meeting at the centre, with a bar on top and below.
    if abs(y) > 0.5:
        return abs(y) < 0.6 and abs(x) < 0.42
    return abs(x) < abs(y) * 0.75 + 0.04


def freeze_sign(x, y):
    # Three strokes through the centre: a six-armed flake.
    for angle in (0, 60, 120):
        a = math.radians(angle)
        ax, ay = math.cos(a) * 0.6, math.sin(a) * 0.6
        if segment_distance(x, y, -ax, -ay, ax, ay) < 0.08:
            return True
    return False


def burn_sign(x, y):
    # A flame: a round bottom narrowing to a point at the top.
    if math.hypot(x, y - 0.22) < 0.36:
        return True
    return -0.62 < y < 0.22 and abs(x) < 0.36 * (y + 0.62) / 0.84


def stun_sign(x, y):
    # A five-pointed star, one point up.
    sector = 2 * math.pi / 5
    k = ((math.atan2(y, x) + math.pi / 2) % sector) / sector
    tip = abs(k - 0.5) * 2  # 1 on a point's ray, 0 halfway between two
    return math.hypot(x, y) < 0.26 + (0.62 - 0.26) * tip


def haste_sign(x, y):
    # Two chevrons pointing up.
    for top in (-0.5, -0.05):
        if segment_distance(x, y, -0.4, top + 0.4, 0.0, top) < 0.09 or segment_distance(x, y, 0.0, top, 0.4, top + 0.4) < 0.09:
            return True
    return False


BUFFS = (
    ("Slow", (78, 120, 214), slow_sign),
    ("Freeze", (92, 190, 230), freeze_sign),
    ("Burn", (232, 110, 42), burn_sign),
    ("Stun", (226, 182, 40), stun_sign),
    ("Haste", (70, 170, 90), haste_sign),
)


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
    for name, fill, sign in BUFFS:
        write_png(os.path.join(root, "Sprites", "Buffs", name + ".png"), render(badge(fill, sign)))


if __name__ == "__main__":
    main()
