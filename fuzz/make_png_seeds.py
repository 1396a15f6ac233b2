#!/usr/bin/env python3
"""Writes the tiny seed PNGs of fuzz/corpus/png: one per colour type the
decoder maps, plus low-bit, 16-bit and interlaced forms."""
import os
import struct
import sys
import zlib

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def packed_row(samples, depth):
    """One scanline with filter 0; samples are per channel, depth 1..16."""
    if depth == 16:
        return b"\0" + b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return b"\0" + bytes(samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc, bits = (acc << depth) | s, bits + depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return b"\0" + bytes(out)


def png(width, height, depth, color, rows, channels, palette=None, trns=None, interlace=False):
    raw = b""
    if interlace:
        for x0, y0, dx, dy in ADAM7:
            for y in range(y0, height, dy):
                px = rows[y]
                sub = [s for x in range(x0, width, dx) for s in px[x * channels:(x + 1) * channels]]
                if sub:
                    raw += packed_row(sub, depth)
    else:
        raw = b"".join(packed_row(r, depth) for r in rows)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color, 0, 0, int(interlace)))
    if palette:
        out += chunk(b"PLTE", bytes(c for rgb in palette for c in rgb))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", zlib.compress(raw, 9))
    return out + chunk(b"IEND", b"")


PALETTE = [(255, 0, 0), (0, 128, 0), (10, 20, 30), (255, 0, 255)]
SEEDS = {
    "rgb_3x2.png": png(3, 2, 8, 2, [[255, 0, 0, 0, 255, 0, 0, 0, 255], [255, 255, 255, 18, 52, 86, 251, 3, 252]], 3),
    "palette_trns_3x2.png": png(3, 2, 8, 3, [[0, 1, 2], [3, 2, 1]], 1, PALETTE, bytes([0, 128, 255])),
    "palette_4bit_3x2.png": png(3, 2, 4, 3, [[3, 0, 1], [2, 3, 3]], 1, PALETTE),
    "rgba_3x2.png": png(3, 2, 8, 6, [[255, 0, 0, 255, 18, 52, 86, 120, 0, 0, 0, 0],
                                     [255, 255, 255, 0, 128, 64, 32, 16, 255, 0, 255, 255]], 4),
    "grey16_interlaced_3x2.png": png(3, 2, 16, 0, [[0x03FF, 0x80FF, 0xFFFF], [0, 0x1234, 0x5678]], 1, interlace=True),
    "grey_alpha_2x2.png": png(2, 2, 8, 4, [[128, 255, 52, 0], [255, 128, 0, 255]], 2),
    "rgb_trns_2x1.png": png(2, 1, 8, 2, [[0, 0, 255, 1, 2, 3]], 3, trns=struct.pack(">HHH", 0, 0, 255)),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "png")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
