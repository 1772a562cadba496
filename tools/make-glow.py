#!/usr/bin/env python3
"""Makes the sample game's glow, assets/effects/glow.png: a 32 x 32 white disc whose
opacity falls off softly from the centre to the rim, drawn from a formula so the
picture is ours. The fireflies and twinkling stars tint it; run this again to remake
it after changing the look."""

import math
import pathlib
import struct
import zlib

SIZE = 32


def alpha(x, y):
    distance = math.hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2) / (SIZE / 2)
    return max(0.0, 1.0 - distance) ** 2


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    rows = b""
    for y in range(SIZE):
        rows += b"\x00" + b"".join(bytes((255, 255, 255, round(255 * alpha(x, y)))) for x in range(SIZE))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    out = pathlib.Path(__file__).resolve().parent.parent / "assets" / "effects" / "glow.png"
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(png)


if __name__ == "__main__":
    main()
