#!/usr/bin/env python3
"""Writes seed inputs for the sprite fuzz targets into fuzz/corpus/: small
sprites laid out by hand from the format (every section, several pixel
encodings and palette formats, nested frames, animations), and for the paint
target the same sprites behind a character map and a text. Deterministic:

    python3 fuzz/make_sprite_seeds.py
"""
import os
import struct

HERE = os.path.dirname(__file__)


def u16(*v):
    return b"".join(struct.pack("<H", x & 0xFFFF) for x in v)


def u32(*v):
    return b"".join(struct.pack("<I", x & 0xFFFFFFFF) for x in v)


def sprite(flags, modules, fms, frames, bounds, afs, anims, tail):
    b = u16(0) + u32(flags) + u16(len(modules)) + b"".join(modules)
    b += u16(len(fms)) + b"".join(bytes(f) for f in fms)
    b += u16(len(frames)) + b"".join(bytes([n, 0]) + u16(first) for n, first in frames) + bytes(bounds)
    b += u16(len(afs)) + b"".join(bytes(a) for a in afs)
    b += u16(len(anims)) + b"".join(bytes([n, 0]) + u16(first) for n, first in anims)
    return b + tail


def palette(fmt, colours, count):
    return u16(fmt) + bytes([len(colours) // count, count & 0xFF]) + b"".join(colours)


SEEDS = {
    "rgb8": sprite(0x1000000, [b"\x00\x02\x02", b"\xFE" + u32(0x80FF0000) + b"\x03\x01"],
                   [(0, 1, 1, 0), (1, 0xFF, 0, 3), (0, 0, 0, 0x10)], [(2, 0), (1, 2)],
                   [0, 0, 4, 4, 0, 0, 4, 4], [(0, 2, 1, 1, 0), (1, 2, 0, 0, 1)], [(2, 0)],
                   palette(0x6505, [u16(0xF81F), u16(0xFFFF), u16(0x07E0)], 3) + u16(0x5602) + u16(4) +
                   bytes([0, 1, 2, 1]) + u16(0)),
    "rle": sprite(0x1000000, [b"\x00\x04\x02"], [(0, 0, 0, 0)], [(1, 0)], [0, 0, 4, 2], [], [],
                  palette(0x8888, [bytes([0, 0, 0, 0]), bytes([1, 2, 3, 255])], 2) + u16(0x27F1) + u16(4) +
                  bytes([0x83, 1, 0x85, 0])),
    "packed": sprite(0x1000000 | 0x80, [b"\x00\x08\x01"], [(0, 0, 0, 0)], [(1, 0)], [0, 0, 8, 1], [], [],
                     palette(0x4444, [u16(0), u16(0xF123), u16(0xFFFF), u16(0x8888)], 4) + u16(0x64F0) +
                     u32(2) + bytes([0x1D, 0x32])),
    "shapes": sprite(0x400, [b"\xFF" + u32(0xFFFFFFFF) + b"\x05\x05",
                                       b"\xFC" + u32(0xFF00FF00) + b"\x06\x06" + u16(0, 180),
                                       b"\xF9" + u32(0xFF0000FF) + u16(4, 0, 0, 4), b"\xFD\x02\x02"],
                     [(0, 0, 0, 0), (1, 2, 2, 1), (2, 0, 0, 0), (3, 0, 0x20, 0)], [(4, 0)], u16(0, 0, 6, 6),
                     [], [], b""),
}

def main():
    for target in ("sprite_data", "sprite_paint"):
        folder = os.path.join(HERE, "corpus", target)
        os.makedirs(folder, exist_ok=True)
        for name, data in sorted(SEEDS.items()):
            if target == "sprite_paint":
                charmap = u16(1, 65, 0, 0, 2, 66, 0, 32, 0)
                text = "A B\\^A\nBA".encode("utf-16-le")
                data = u16(len(charmap) // 2) + charmap + u16(len(text) // 2) + text + data
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


main()
