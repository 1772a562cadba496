#!/usr/bin/env python3
"""Makes the sample game's cursors in assets/cursors, drawn from formulas so the
pictures are ours; run this again to remake them after changing the look.

- pointer.png: a brass arrow with a soft shadow. A picture's origin is its centre, and
  the cursor's hot spot is its origin, so the tip sits at the centre of the picture.
- wheel_page.png, wheel_atlas.xml, wheel.xml: a ship's wheel turning about the pointer,
  eight frames through an eighth of a turn (the wheel looks the same after that), as a
  frame animation whose "DoAnim" function loops."""

import math
import pathlib
import struct
import zlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "cursors"
SAMPLES = 4  # per axis, per pixel

POINTER_SIZE = 64
ARROW = [(0, 0), (0, 23), (5.5, 18), (9.5, 27), (13, 25.5), (9, 16.5), (16, 16.5)]
BRASS_LIGHT = (247, 214, 122)
BRASS_DARK = (196, 140, 48)
OUTLINE = (44, 26, 10)

FRAME = 48
FRAMES = 8
WOOD = (150, 96, 46)
WOOD_LIGHT = (196, 138, 74)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, pixel):
    """pixel(x, y) gives premultiplied-free (r, g, b, a) floats, 0..1 alpha."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b, a = pixel(x, y)
            rows += bytes((round(r), round(g), round(b), round(255 * a)))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    path.write_bytes(png)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def polygon_distance(px, py, points):
    """Signed distance to the polygon's edge: negative inside."""
    inside = False
    nearest = float("inf")
    for i, (ax, ay) in enumerate(points):
        bx, by = points[(i + 1) % len(points)]
        nearest = min(nearest, segment_distance(px, py, ax, ay, bx, by))
        if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return -nearest if inside else nearest


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def shade(distance, fill, outline_width=1.2, edge=0.7):
    """Colour and coverage of one sample: fill inside, outline along the edge."""
    if distance < -outline_width:
        return fill, 1.0
    if distance < edge:
        return OUTLINE, 1.0
    return None, 0.0


def supersample(x, y, sample):
    """Averages sample(sx, sy) -> (colour or None, alpha) over the pixel."""
    r = g = b = a = 0.0
    for j in range(SAMPLES):
        for i in range(SAMPLES):
            colour, alpha = sample(x + (i + 0.5) / SAMPLES, y + (j + 0.5) / SAMPLES)
            if alpha > 0.0:
                r += colour[0] * alpha
                g += colour[1] * alpha
                b += colour[2] * alpha
                a += alpha
    if a == 0.0:
        return (0, 0, 0, 0.0)
    return (r / a, g / a, b / a, a / (SAMPLES * SAMPLES))


def pointer_sample(sx, sy):
    px, py = sx - POINTER_SIZE / 2, sy - POINTER_SIZE / 2
    d = polygon_distance(px, py, ARROW)
    colour, alpha = shade(d, mix(BRASS_LIGHT, BRASS_DARK, max(0.0, min(1.0, (px + py) / 30.0))))
    if alpha > 0.0:
        return colour, alpha
    shadow = polygon_distance(px - 2.0, py - 2.5, ARROW)
    return (0, 0, 0), 0.35 if shadow < 0.5 else 0.0


def wheel_sample(sx, sy, angle):
    px, py = sx - FRAME / 2, sy - FRAME / 2
    r = math.hypot(px, py)
    parts = [abs(r - 14.0) - 1.9, r - 4.6]
    for k in range(8):
        a = angle + k * math.pi / 4
        ca, sa = math.cos(a), math.sin(a)
        parts.append(segment_distance(px, py, 0, 0, 15.5 * ca, 15.5 * sa) - 1.3)
        parts.append(segment_distance(px, py, 17.0 * ca, 17.0 * sa, 20.5 * ca, 20.5 * sa) - 2.1)
    d = min(parts)
    light = max(0.0, min(1.0, 0.5 - (px + py) / 40.0))
    return shade(d, mix(WOOD, WOOD_LIGHT, light), outline_width=1.0)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    write_png(OUT / "pointer.png", POINTER_SIZE, POINTER_SIZE, lambda x, y: supersample(x, y, pointer_sample))

    def page_pixel(x, y):
        frame, fx = divmod(x, FRAME)
        angle = frame * (math.pi / 4) / FRAMES
        return supersample(fx, y, lambda sx, sy: wheel_sample(sx, sy, angle))

    write_png(OUT / "wheel_page.png", FRAME * FRAMES, FRAME, page_pixel)

    frames = "".join(
        f'  <frame texture="wheel_page" left="{i * FRAME}" top="0" widht="{FRAME}" height="{FRAME}" '
        f'x="{FRAME // 2}" y="{FRAME // 2}"/>\n' for i in range(FRAMES))
    (OUT / "wheel_atlas.xml").write_text(
        '<?xml version="1.0" encoding="utf-8"?>\n'
        "<!-- Made by tools/make-cursors.py: a ship's wheel in eight steps of an eighth of a turn,\n"
        "     the origin at its hub. -->\n"
        f"<frametexture>\n{frames}</frametexture>\n")
    steps = "".join(f'    <frame idx="{i}"/>\n' for i in range(FRAMES))
    (OUT / "wheel.xml").write_text(
        '<?xml version="1.0" encoding="utf-8"?>\n'
        "<!-- Made by tools/make-cursors.py: the busy cursor, a ship's wheel turning about the\n"
        "     pointer. -->\n"
        '<animation type="frame" frame_texture="wheel_atlas">\n'
        f'  <function name="DoAnim" frametime="50" loop="1" alpha="0">\n{steps}  </function>\n'
        "</animation>\n")


if __name__ == "__main__":
    main()
