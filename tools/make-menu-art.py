#!/usr/bin/env python3
"""Makes the sample game's menu art from formulas, so the pictures are ours:

assets/levels/menu/menu_board.png: the menu's board, a dark translucent plate with a
  brass rim.
assets/levels/menu/menu_button.png, menu_small.png: a wide and a round brass button.
assets/levels/menu/toolbar_menu.png, toolbar_hint.png: the level toolbar's round
  buttons: three bars for the menu, a star for the hint.
assets/levels/menu/hint_spark.png: the glowing star a hint sends to a hidden thing.
assets/levels/menu/guide_harbour.png, guide_cove.png: the strategy guide's pictures,
  small framed night scenes.

Edges are smoothed by each pixel's distance to the shape. Run this again after
changing the look."""

import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "levels" / "menu"

BRASS = (0.85, 0.66, 0.22)
BRASS_DARK = (0.45, 0.31, 0.1)
NIGHT = (0.07, 0.06, 0.2)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(name, width, height, pixels):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(max(0, min(255, round(255 * c))) for c in pixels[y * width + x])
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / name).write_bytes(png)


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [(0.0, 0.0, 0.0, 0.0)] * (width * height)

    def paint(self, distance, colour):
        """Lays the colour over every pixel by how far inside the shape its centre lies:
        distance(x, y) is negative inside, in pixels. colour may be a function of (x, y)."""
        for y in range(self.height):
            for x in range(self.width):
                coverage = max(0.0, min(1.0, 0.5 - distance(x + 0.5, y + 0.5)))
                if coverage > 0:
                    c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                    self.over(x, y, c, coverage)

    def over(self, x, y, colour, coverage):
        r, g, b, a = colour
        a *= coverage
        br, bg, bb, ba = self.pixels[y * self.width + x]
        out = a + ba * (1 - a)
        if out <= 0:
            return
        mix = lambda c, d: (c * a + d * ba * (1 - a)) / out
        self.pixels[y * self.width + x] = (mix(r, br), mix(g, bg), mix(b, bb), out)


def rounded(left, top, right, bottom, radius):
    cx, cy = (left + right) / 2, (top + bottom) / 2
    hx, hy = (right - left) / 2 - radius, (bottom - top) / 2 - radius

    def distance(x, y):
        dx, dy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(dx, 0), max(dy, 0))
        return outside + min(max(dx, dy), 0) - radius
    return distance


def circle(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) - radius


def star(cx, cy, outer, inner, points=5):
    """A star as a polygon; the distance is that of its edges, signed by the even-odd rule."""
    corners = []
    for i in range(points * 2):
        angle = -math.pi / 2 + i * math.pi / points
        r = outer if i % 2 == 0 else inner
        corners.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))

    def distance(x, y):
        nearest = float("inf")
        inside = False
        for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            nearest = min(nearest, math.hypot(x - ax - t * ex, y - ay - t * ey))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (by - ay):
                inside = not inside
        return -nearest if inside else nearest
    return distance


def vertical(top_colour, bottom_colour, top, bottom, alpha=1.0):
    def colour(x, y):
        t = max(0.0, min(1.0, (y - top) / (bottom - top)))
        return tuple(a + (b - a) * t for a, b in zip(top_colour, bottom_colour)) + (alpha,)
    return colour


def make_board():
    w, h = 600, 560
    c = Canvas(w, h)
    c.paint(rounded(0, 0, w, h, 28), BRASS + (1.0,))
    c.paint(rounded(5, 5, w - 5, h - 5, 24), vertical((0.1, 0.08, 0.26), (0.04, 0.03, 0.12), 0, h, 0.92))
    rim = rounded(14, 14, w - 14, h - 14, 18)
    c.paint(lambda x, y: abs(rim(x, y)) - 0.75, BRASS + (0.55,))
    write_png("menu_board.png", w, h, c.pixels)


def make_buttons():
    w, h = 240, 48
    c = Canvas(w, h)
    c.paint(rounded(0, 0, w, h, 16), BRASS_DARK + (1.0,))
    c.paint(rounded(2, 2, w - 2, h - 2, 14), vertical((0.95, 0.78, 0.36), (0.62, 0.44, 0.14), 2, h - 2))
    c.paint(rounded(8, 5, w - 8, h / 2, 10), (1.0, 1.0, 1.0, 0.18))
    write_png("menu_button.png", w, h, c.pixels)

    s = 48
    c = Canvas(s, s)
    c.paint(circle(24, 24, 23.5), BRASS_DARK + (1.0,))
    c.paint(circle(24, 24, 21.5), vertical((0.95, 0.78, 0.36), (0.62, 0.44, 0.14), 2, 46))
    write_png("menu_small.png", s, s, c.pixels)


def make_toolbar():
    s = 48
    c = Canvas(s, s)
    c.paint(circle(24, 24, 23.5), BRASS + (1.0,))
    c.paint(circle(24, 24, 21), NIGHT + (0.92,))
    for y in (16, 24, 32):
        c.paint(rounded(13, y - 2, 35, y + 2, 2), BRASS + (1.0,))
    write_png("toolbar_menu.png", s, s, c.pixels)

    c = Canvas(s, s)
    c.paint(circle(24, 24, 23.5), BRASS + (1.0,))
    c.paint(circle(24, 24, 21), NIGHT + (0.92,))
    c.paint(star(24, 25, 14, 6), (1.0, 0.88, 0.45, 1.0))
    write_png("toolbar_hint.png", s, s, c.pixels)

    s = 32
    c = Canvas(s, s)
    c.paint(lambda x, y: math.hypot(x - 16, y - 16) - 15, lambda x, y: (1.0, 0.9, 0.55,
                                                                           0.5 * (1 - math.hypot(x - 16, y - 16) / 16)))
    c.paint(star(16, 16, 11, 4.5), (1.0, 0.96, 0.75, 1.0))
    write_png("hint_spark.png", s, s, c.pixels)


def make_guide_picture(name, water):
    w, h = 200, 150
    c = Canvas(w, h)
    c.paint(rounded(0, 0, w, h, 8), BRASS + (1.0,))
    c.paint(rounded(4, 4, w - 4, h - 4, 5), vertical((0.1, 0.08, 0.35), (0.3, 0.2, 0.5), 4, h - 4))
    c.paint(circle(150, 40, 16), (0.95, 0.93, 0.8, 1.0))
    if water:
        c.paint(lambda x, y: max(96 - y, y - (h - 4), 4 - x, x - (w - 4)), vertical((0.1, 0.2, 0.45),
                                                                                    (0.05, 0.1, 0.25), 96, h))
        c.paint(lambda x, y: max(abs(y - 104) - 1, abs(x - 150) - 20), (0.95, 0.93, 0.8, 0.5))
    else:
        c.paint(lambda x, y: max(math.hypot(x - 90, y - 260) - 160, y - (h - 4), 4 - x, x - (w - 4)),
                (0.16, 0.27, 0.18, 1.0))
        c.paint(star(70, 112, 7, 3), BRASS + (1.0,))
    write_png(name, w, h, c.pixels)


if __name__ == "__main__":
    make_board()
    make_buttons()
    make_toolbar()
    make_guide_picture("guide_harbour.png", water=False)
    make_guide_picture("guide_cove.png", water=True)
