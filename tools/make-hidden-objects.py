#!/usr/bin/env python3
"""Makes the sample game's hidden-object art from formulas, so the pictures are ours:

assets/textures/hidden_page.png: four hidden things on one atlas page, 48 x 48 each
  (a brass key, a pink shell, an iron anchor and a green bottle), for the frames of
  assets/textures/hidden.xml.
assets/shared/interface/panel.png: the interface panel the found things fly to, a
  dark translucent strip with four slots.
assets/shared/interface/loading.png: the loading overlay's shade, one dark colour,
  stretched over the screen.

Shapes are filled with 4 x 4 samples per pixel. Run this again after changing the look."""

import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
CELL = 48


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, pixels):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(
            bytes(max(0, min(255, round(255 * c))) for c in pixels[y * width + x]) for x in range(width))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [(0.0, 0.0, 0.0, 0.0)] * (width * height)

    def fill(self, inside, colour, left=0, top=0, right=None, bottom=None):
        """Lays the colour over each pixel of the box by how much of it the shape covers."""
        right = self.width if right is None else right
        bottom = self.height if bottom is None else bottom
        for y in range(top, bottom):
            for x in range(left, right):
                hits = sum(inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) for sy in range(4) for sx in range(4))
                if hits:
                    self.over(x, y, colour, hits / 16)

    def over(self, x, y, colour, coverage):
        r, g, b, a = colour
        a *= coverage
        br, bg, bb, ba = self.pixels[y * self.width + x]
        out = a + ba * (1 - a)
        if out <= 0:
            return
        mix = lambda c, d: (c * a + d * ba * (1 - a)) / out
        self.pixels[y * self.width + x] = (mix(r, br), mix(g, bg), mix(b, bb), out)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def rect(left, top, right, bottom):
    return lambda x, y: left <= x < right and top <= y < bottom


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def draw_key(c, ox):
    brass = (0.85, 0.66, 0.22, 1.0)
    c.fill(lambda x, y: ring(ox + 14, 24, 10, 5.5)(x, y), brass, ox, 0, ox + CELL, CELL)
    c.fill(rect(ox + 23, 21.5, ox + 44, 26.5), brass, ox, 0, ox + CELL, CELL)
    for tooth in (34, 40):
        c.fill(rect(ox + tooth, 26, ox + tooth + 4, 33), brass, ox, 0, ox + CELL, CELL)
    c.fill(ellipse(ox + 11, 20, 2.5, 2), (1.0, 0.92, 0.6, 0.8), ox, 0, ox + CELL, CELL)


def draw_shell(c, ox):
    pink = (0.96, 0.62, 0.66, 1.0)
    fan = lambda x, y: (y <= 38 and (x - ox - 24) ** 2 + (y - 38) ** 2 <= 19 * 19)
    c.fill(fan, pink, ox, 0, ox + CELL, CELL)
    c.fill(ellipse(ox + 24, 39, 6, 4), (0.9, 0.5, 0.55, 1.0), ox, 0, ox + CELL, CELL)
    for k in range(-3, 4):
        angle = math.pi / 2 + k * 0.36
        dx, dy = math.cos(angle), -math.sin(angle)
        rib = lambda x, y, dx=dx, dy=dy: (fan(x, y) and abs((x - ox - 24) * dy - (y - 38) * dx) < 0.8)
        c.fill(rib, (0.7, 0.35, 0.4, 1.0), ox, 0, ox + CELL, CELL)


def draw_anchor(c, ox):
    iron = (0.55, 0.6, 0.68, 1.0)
    c.fill(ring(ox + 24, 8, 5, 2.5), iron, ox, 0, ox + CELL, CELL)
    c.fill(rect(ox + 22, 12, ox + 26, 42), iron, ox, 0, ox + CELL, CELL)
    c.fill(rect(ox + 14, 17, ox + 34, 21), iron, ox, 0, ox + CELL, CELL)
    arc = lambda x, y: (y >= 28 and ring(ox + 24, 28, 16, 12)(x, y))
    c.fill(arc, iron, ox, 0, ox + CELL, CELL)
    for tip in (8, 40):
        c.fill(ellipse(ox + tip, 29, 3.5, 3.5), iron, ox, 0, ox + CELL, CELL)


def draw_bottle(c, ox):
    glass = (0.2, 0.62, 0.32, 0.95)
    c.fill(lambda x, y: rect(ox + 15, 20, ox + 33, 44)(x, y) or ellipse(ox + 24, 20, 9, 6)(x, y), glass,
           ox, 0, ox + CELL, CELL)
    c.fill(rect(ox + 20.5, 5, ox + 27.5, 17), glass, ox, 0, ox + CELL, CELL)
    c.fill(rect(ox + 20, 3, ox + 28, 7), (0.55, 0.38, 0.22, 1.0), ox, 0, ox + CELL, CELL)
    c.fill(rect(ox + 18, 24, ox + 21, 40), (0.7, 0.95, 0.75, 0.6), ox, 0, ox + CELL, CELL)


def make_items():
    c = Canvas(4 * CELL, CELL)
    for i, draw in enumerate((draw_key, draw_shell, draw_anchor, draw_bottle)):
        draw(c, i * CELL)
    write_png(ROOT / "assets" / "textures" / "hidden_page.png", c.width, c.height, c.pixels)


def make_panel():
    width, height = 72, 320
    c = Canvas(width, height)
    body = lambda x, y: (ellipse(36, 36, 36, 36)(x, y) or ellipse(36, 284, 36, 36)(x, y) or
                         rect(0, 36, 72, 284)(x, y))
    c.fill(body, (0.72, 0.58, 0.3, 0.9))
    inner = lambda x, y: (ellipse(36, 36, 33, 33)(x, y) or ellipse(36, 284, 33, 33)(x, y) or
                          rect(3, 36, 69, 284)(x, y))
    for y in range(height):
        for x in range(width):
            if inner(x + 0.5, y + 0.5):
                c.pixels[y * width + x] = (0.08, 0.07, 0.16, 0.85)
    for slot in range(4):
        c.fill(ring(36, 40 + slot * 80, 27, 25), (0.72, 0.58, 0.3, 0.7))
    write_png(ROOT / "assets" / "shared" / "interface" / "panel.png", width, height, c.pixels)


def make_shade():
    write_png(ROOT / "assets" / "shared" / "interface" / "loading.png", 8, 8, [(0.05, 0.04, 0.12, 1.0)] * 64)


if __name__ == "__main__":
    make_items()
    make_panel()
    make_shade()
