#!/usr/bin/env python3
"""Crops a screen dump in X's window-dump (xwd) format to an 8-bit RGB PNG.

usage: xwd_to_png.py DUMP.xwd OUT.png X Y WIDTH HEIGHT
Only the TrueColor form an X server of 24 or 32 bits per pixel writes is read.
"""
import struct
import sys
import zlib

HEADER_FIELDS = 25


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">%dI" % HEADER_FIELDS, data[:4 * HEADER_FIELDS])
    (header_size, version, _fmt, _depth, width, height, _xoff, byte_order, _unit, _bit_order, _pad,
     bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask, _bits_rgb, _cmap,
     ncolors) = fields[:20]
    if version != 7 or bits_per_pixel not in (24, 32):
        raise ValueError("%s: version %d, %d bits per pixel: not a TrueColor dump" % (path, version, bits_per_pixel))
    at = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        top = mask >> shift
        return ((value & mask) >> shift) * 255 // top

    def pixel(x, y):
        start = at + y * bytes_per_line + x * step
        value = int.from_bytes(data[start:start + step], order)
        return channel(value, red_mask), channel(value, green_mask), channel(value, blue_mask)

    return width, height, pixel


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw)))
        out.write(chunk(b"IEND", b""))


def main():
    src, dst = sys.argv[1], sys.argv[2]
    x0, y0, w, h = (int(v) for v in sys.argv[3:7])
    width, height, pixel = read_xwd(src)
    if x0 < 0 or y0 < 0 or x0 + w > width or y0 + h > height:
        print("the area %d,%d %dx%d is not inside the %dx%d screen" % (x0, y0, w, h, width, height))
        return 1
    write_png(dst, w, h, [[pixel(x0 + x, y0 + y) for x in range(w)] for y in range(h)])
    return 0


if __name__ == "__main__":
    sys.exit(main())
