#!/usr/bin/env python3
"""Writes the seed inputs of the promotion targets into fuzz/corpus/<target>/:
small promotion packs laid out from the format (catalogue, texts, a font of
three glyphs, pictures), one per layout and setup count, plus damaged ones;
and catalogues with link properties for the catalogue target."""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def u16(v):
    return struct.pack("<H", v)


def block(b):
    return u16(len(b)) + b


def strings(items):
    return u16(len(items)) + b"".join(block(s.encode("latin-1")) for s in items)


def png(w, h, palette):
    """An indexed picture: column x has index x % len(palette)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(x % len(palette) for x in range(w)) for _ in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in palette)) + chunk(b"tRNS", b"\x00")
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def catalogue(setups, items, lists, flag=0, layout="standard"):
    return u16(0) + strings(setups) + strings(items) + b"".join(strings(k) for k in lists) + u16(flag) + block(
        layout.encode())


def texts(setups_texts):
    out = b""
    for ts in setups_texts:
        data = b"".join(t.encode("utf-8") for t in ts)
        ends, at = [], 0
        for t in ts:
            at += len(t.encode("utf-8"))
            ends.append(at)
        body = u16(len(data)) + data + u16(0) + u16(len(ts)) + b"".join(u16(e) for e in ends[:-1])
        out += block(body)
    return out


def font(record):
    pic = png(9, 3, [(0, 0, 0), (255, 255, 255)])
    recs = [(32, 6, 0, 3, 3), (65, 0, 0, 3, 3), (66, 3, 0, 3, 3)]
    body = b""
    for code, x, y, w, h in recs:
        body += u16(code) + (bytes([x, y]) if record == 4 else u16(x) + u16(y)) + bytes([w, h])
    return block(pic) + u16(len(body)) + u16(66) + body


def pack(entries):
    out = u16(len(entries) + 1)
    offset = 0
    for e in entries:
        out += struct.pack("<i", offset)
        offset += len(e)
    out += struct.pack("<i", offset)
    return out + b"".join(entries)


def images(n, w=4, h=4):
    return b"".join(block(png(w, h, [(0, 0, 0), (200, 40, 40), (40, 200, 40)])) for _ in range(n))


def standard(setups=1, layout="standard", record=4, flag=0):
    cat = catalogue(["s%d" % i for i in range(setups)], ["a", "b", "c"], [["x", "y", "z"], ["x", "q"], []], flag,
                    layout)
    t = ["" for _ in range(30)]
    t[6], t[9], t[10], t[19], t[20], t[21] = "AB", "A B", "A\nB", "BA", "A", "B"
    entries = [cat, texts([t] * setups), font(record), images(14), images(1), images(1), images(1),
               images(1 + setups), images(2, 3, 3), images(1, 3, 3), images(1, 8, 8)]
    if flag:
        entries.append(images(1, 6, 6))
    return pack(entries)


def main():
    write("promo_pack", "standard", b"\x00" + standard())
    write("promo_pack", "two_setups_tall", b"\x41" + standard(setups=2))
    write("promo_pack", "compact_page8", b"\x80" + standard(layout="compact", record=6, flag=1))
    broken = bytearray(standard())
    broken[6:10] = struct.pack("<i", -5)
    write("promo_pack", "bad_offset", b"\x00" + bytes(broken))
    write("promo_pack", "no_entries", b"\x00" + u16(1) + struct.pack("<i", 0))

    props = b"\n".join([b"http://h/%s", b"a=1;b=2;c=-", b"http://h/", b"A B\\nB A", b"more=m;self=s;z=z",
                        b"x=1;y=NONE", b"x=q"])
    cat = catalogue(["s"], ["a", "b", "c"], [["x", "y", "z"], ["x", "q"], []])
    write("promo_catalogue", "standard", b"\x00" + struct.pack(">H", len(cat)) + cat + props)
    cat8 = catalogue(["s", "t"], ["a"], [[], [], []], 1, "compact")
    write("promo_catalogue", "page8", b"\x31" + struct.pack(">H", len(cat8)) + cat8 + props)
    write("promo_catalogue", "cut", b"\x02" + struct.pack(">H", 9) + cat[:9] + props)


if __name__ == "__main__":
    main()
