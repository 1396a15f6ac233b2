#!/usr/bin/env python3
"""Writes seed inputs for the tile-map fuzz target into fuzz/corpus/tile_map/:
small maps laid out by hand (straight, buffered, shared, wrapping, from the
bottom, with attributes and empty tiles) on tile sets of fill modules, with
and without frames, each followed by a scrolling path. The input layout is
in fuzz/tile_map_fuzz.cpp. Deterministic:

    python3 fuzz/make_tile_map_seeds.py
"""
import os
import struct

HERE = os.path.dirname(__file__)


def u16(*v):
    return b"".join(struct.pack("<H", x & 0xFFFF) for x in v)


def u32(*v):
    return b"".join(struct.pack("<I", x & 0xFFFFFFFF) for x in v)


def fill(argb, w, h):
    return b"\xFE" + u32(argb) + bytes([w, h])


# Four 4 x 4 fills, no frames: tile n is module n.
MODULE_SET = (u16(0) + u32(0) + u16(4) + fill(0xFFFF0000, 4, 4) + fill(0xFF00FF00, 4, 4) +
              fill(0xFF0000FF, 4, 4) + fill(0xFFFFFFFF, 4, 4) + u16(0) + u16(0) + u16(0) + u16(0))
# Two frames of two half-tile modules each.
FRAME_SET = (u16(0) + u32(0) + u16(2) + fill(0xFFFF0000, 2, 4) + fill(0xFF00FF00, 2, 4) +
             u16(4) + bytes([0, 0, 0, 0, 1, 2, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0]) +
             u16(2) + bytes([2, 0]) + u16(0) + bytes([2, 0]) + u16(2) + bytes([0, 0, 4, 4, 0, 0, 4, 4]) +
             u16(0) + u16(0))


def seed(flags, view, tile, w, h, tiles, attributes, path, tileset):
    b = bytes([flags, view[0], view[1], tile[0], tile[1]])
    size = u16(w, h)
    b += u16(len(size)) + size + u16(len(tiles)) + bytes(tiles)
    b += u16(0xFFFF) if attributes is None else u16(len(attributes)) + bytes(attributes)
    b += u16(len(path)) + b"".join(u16(x, y) for x, y in path)
    return b + tileset


GRID = [(c + 3 * r) % 4 for r in range(6) for c in range(8)]
HOLES = [0xFF if (c * r) % 5 == 1 else (c + r) % 4 for r in range(6) for c in range(8)]
PATH = [(0, 0), (1, 0), (4, 4), (9, 2), (30, 20), (-7, -3), (2, 11)]

SEEDS = {
    "direct": seed(16, (12, 8), (4, 4), 8, 6, GRID, None, PATH, MODULE_SET),
    "buffered": seed(0, (12, 8), (4, 4), 8, 6, GRID, None, PATH, MODULE_SET),
    "shared": seed(8, (12, 8), (4, 4), 8, 6, HOLES, None, PATH, MODULE_SET),
    "wrapping": seed(3, (12, 8), (4, 4), 8, 6, GRID, None, PATH + [(-100, 300)], MODULE_SET),
    "bottom": seed(4, (12, 8), (4, 4), 8, 6, GRID, None, PATH, MODULE_SET),
    "frames": seed(0, (8, 8), (4, 4), 4, 3, [0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 1],
                   [0, 1, 2, 3, 4, 5, 6, 7, 1, 1, 2, 2], PATH, FRAME_SET),
    "small": seed(0, (20, 20), (4, 4), 2, 1, [0, 1], None, PATH, MODULE_SET),
}


def main():
    folder = os.path.join(HERE, "corpus", "tile_map")
    os.makedirs(folder, exist_ok=True)
    for name, data in sorted(SEEDS.items()):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


main()
