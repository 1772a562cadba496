#!/usr/bin/env python3
"""Makes the sample game's sparkle, assets/effects/sparkle.png: a 24 x 24 white
four-pointed star with a soft core, drawn from formulas so the picture is ours. The
particle system tints it; run this again to remake it after changing the look."""

import math
import pathlib
import struct
import zlib

SIZE = 24


def alpha(x, y):
    dx = x + 0.5 - SIZE / 2
    dy = y + 0.5 - SIZE / 2
    core = math.exp(-(dx * dx + dy * dy) / (2 * 1.8 * 1.8))
    arms = math.exp(-abs(dy) / 0.7) * math.exp(-abs(dx) / 5.0) + math.exp(-abs(dx) / 0.7) * math.exp(-abs(dy) / 5.0)
    return min(1.0, core + 0.9 * arms)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    rows = b""
    for y in range(SIZE):
        rows += b"\x00" + b"".join(bytes((255, 255, 255, round(255 * alpha(x, y)))) for x in range(SIZE))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    out = pathlib.Path(__file__).resolve().parent.parent / "assets" / "effects" / "sparkle.png"
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(png)


if __name__ == "__main__":
    main()
