#!/usr/bin/env python3
"""Writes the seed inputs of the pack, serialized-array and text-table fuzz
targets into fuzz/corpus/<target>/: sound packs, arrays of every type code
family, nested arrays and text tables, plus a few damaged ones."""
import math
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def pack_part(entries, first_entries, entry_count, part):
    """One part file; entries are None (empty) or (type, payload)."""
    head = b""
    if part == 0:
        head = struct.pack("<hh", entry_count, len(first_entries))
        head += b"".join(struct.pack("<h", f) for f in first_entries)
    offset = len(head) + 4 * (len(entries) + 1)
    table, data = b"", b""
    for e in entries:
        table += struct.pack("<i", offset)
        body = b"" if e is None else bytes([e[0]]) + e[1]
        data += body
        offset += len(body)
    table += struct.pack("<i", offset)
    return head + table + data


def text_table(texts):
    data = b"".join(t.encode("utf-8") for t in texts)
    ends, at = [], 0
    for t in texts:
        at += len(t.encode("utf-8"))
        ends.append(at)
    return struct.pack("<i", len(texts)) + b"".join(struct.pack("<i", e) for e in ends) + data


def ints16(values):
    return bytes([0x12, len(values)]) + b"".join(struct.pack("<h", v) for v in values)


ARRAYS = {
    "bytes": bytes([0x00, 0x03, 0x01, 0xFF, 0x7F]),
    "shorts": bytes([0x11, 0x02, 0xFF, 0xFF, 0x34, 0x12]),
    "ints32_wide": bytes([0x2A, 0x01, 0x00, 0x78, 0x56, 0x34, 0x12]),
    "ints8": bytes([0x02, 0x02, 0x80, 0x7F]),
    "nested": bytes([0x03, 0x02, 0x00, 0x01, 0x05, 0x0B, 0x01, 0x00, 0x01, 0x01, 0xFE]),
    "deep": bytes([0x03, 0x01] * 15 + [0x00, 0x00]),
    "cut": bytes([0x0B, 0xFF, 0xFF, 0x00]),
}
for name, data in ARRAYS.items():
    write("serialized_array", name, data)

TEXTS = {
    "two": text_table(["Yes", "Caf\u00e9"]),
    "empty_text": text_table(["", "%s0 of %s1", "\u20ac"]),
    "malformed": struct.pack("<ii", 1, 2) + b"\xe2\x82",
    "none": struct.pack("<i", 0),
}
for name, data in TEXTS.items():
    write("text_table", name, data)


def pack_seed(plan, parts):
    """The target's input: the plan, the lengths of parts 0 and 1 (one byte
    each), then the parts."""
    assert len(parts) == 3 and len(parts[0]) < 256 and len(parts[1]) < 256
    return bytes([plan, len(parts[0]) % 256, len(parts[1]) % 256]) + b"".join(parts)


cos = [math.floor(256 * math.cos(2 * math.pi * i / 256) + 0.5) for i in range(65)]
one_part = pack_part([(0, text_table(["b0", "b1"])), (0, text_table(["a0", "a1", "a2"])),
                      (0, ints16(cos[:20]))], [0], 3, 0)
write("resource_pack", "one_part", pack_seed(5, [one_part, b"", b""]))
entries = [(1, b"a"), (2, b"b"), (3, b"c"), (4, b"d"), (5, b"ee"), None, (0, ARRAYS["nested"])]
firsts = [0, 2, 4]
p0 = pack_part(entries[0:2], firsts, 7, 0)
p1 = pack_part(entries[2:4], firsts, 7, 1)
p2 = pack_part(entries[4:], firsts, 7, 2)
write("resource_pack", "three_parts", pack_seed(9, [p0, p1, p2]))
write("resource_pack", "bad_offsets", pack_seed(3, [struct.pack("<hhhii", 1, 1, 0, 14, 99), b"", b""]))
