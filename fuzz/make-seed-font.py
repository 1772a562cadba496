#!/usr/bin/env python3
"""Writes the font harness's seed: a small TrueType font of our own, drawn here, whose
printable ASCII letters are all one box glyph (the space is blank). The font harness
reads ".bvfnt" files, so the result is then scrambled with the font tool:

    python3 fuzz/make-seed-font.py /tmp/box.ttf
    build/debug-asan/bin/bvfont /tmp/box.ttf fuzz/corpus/font/box.bvfnt
"""
import struct
import sys

UPEM = 1000


def table_checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def simple_glyph(points):
    """One closed contour of on-curve points."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    out = struct.pack(">hhhhh", 1, min(xs), min(ys), max(xs), max(ys))
    out += struct.pack(">H", len(points) - 1)  # end point of the contour
    out += struct.pack(">H", 0)  # no instructions
    out += bytes([0x01] * len(points))  # on-curve, two-byte coordinates
    last = 0
    for x in xs:
        out += struct.pack(">h", x - last)
        last = x
    last = 0
    for y in ys:
        out += struct.pack(">h", y - last)
        last = y
    return out + b"\0" * (-len(out) % 2)


def build():
    box = simple_glyph([(50, 0), (50, 700), (550, 700), (550, 0)])
    notdef = simple_glyph([(0, 0), (0, 700), (500, 700), (500, 0)])
    glyphs = [notdef, box, b""]  # 0 .notdef, 1 box, 2 space
    glyf = b"".join(glyphs)
    offsets = [0]
    for g in glyphs:
        offsets.append(offsets[-1] + len(g))
    loca = b"".join(struct.pack(">H", o // 2) for o in offsets)

    head = struct.pack(">IIIIHHQQhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, UPEM,
                       0, 0, 0, 0, 600, 700, 0, 8, 2, 0, 0)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 0, 600, 0, 0, 550, 1, 0, 0,
                       0, 0, 0, 0, 0, len(glyphs))
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, len(glyphs), 4, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0)
    hmtx = struct.pack(">HhHhHh", 500, 0, 600, 50, 300, 0)

    # cmap format 4: the space, then 0x21..0x7E through the glyph index array.
    seg_ends = [0x20, 0x7E, 0xFFFF]
    seg_starts = [0x20, 0x21, 0xFFFF]
    deltas = [(2 - 0x20) & 0xFFFF, 0, 1]
    seg_count = len(seg_ends)
    range_offsets = [0, 2 * (seg_count - 1), 0]
    glyph_ids = [1] * (0x7E - 0x21 + 1)
    sub = struct.pack(">HHHH", seg_count * 2, 4, 1, 2)
    sub += b"".join(struct.pack(">H", e) for e in seg_ends) + b"\0\0"
    sub += b"".join(struct.pack(">H", s) for s in seg_starts)
    sub += b"".join(struct.pack(">H", d) for d in deltas)
    sub += b"".join(struct.pack(">H", r) for r in range_offsets)
    sub += b"".join(struct.pack(">H", g) for g in glyph_ids)
    sub = struct.pack(">HHH", 4, 6 + len(sub), 0) + sub
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub

    family = "Box Seed".encode("utf-16-be")
    names = [(1, family), (2, "Regular".encode("utf-16-be")), (4, family)]
    strings = b""
    records = b""
    for name_id, text in names:
        records += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(text), len(strings))
        strings += text
    name = struct.pack(">HHH", 0, len(names), 6 + len(records)) + records + strings
    post = struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)

    tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx,
              b"loca": loca, b"maxp": maxp, b"name": name, b"post": post}
    tags = sorted(tables)
    offset = 12 + 16 * len(tags)
    directory = struct.pack(">IHHHH", 0x00010000, len(tags), 128, 3, len(tags) * 16 - 128)
    body = b""
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag, table_checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return directory + body


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(build())
