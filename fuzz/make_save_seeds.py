#!/usr/bin/env python3
"""Writes the seed inputs of the saved-game fuzz target into
fuzz/corpus/saved_game/: a flags byte (bit 0 the store's index exists, bit 1
record 1's file), the index's length, the index (last id, count, ids; 32-bit
big-endian), then record 1's bytes. Whole saves and damaged ones."""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "saved_game")


def index(last, ids):
    return struct.pack(">ii", last, len(ids)) + b"".join(struct.pack(">i", i) for i in ids)


def record(length=70, **at):
    r = bytearray(length)
    r[4] = r[9] = 1
    for k, v in at.items():
        r[int(k[1:])] = v & 0xFF
    return bytes(r)


def seed(name, idx, rec):
    flags = (1 if idx is not None else 0) | (2 if rec is not None else 0)
    idx = idx or b""
    data = bytes([flags, len(idx)]) + idx + (rec or b"")
    with open(os.path.join(ROOT, name), "wb") as out:
        out.write(data)


os.makedirs(ROOT, exist_ok=True)
seed("first_start", None, None)
seed("whole", index(1, [1]), record(b24=0, b27=200, b41=0x0F, b43=3, b44=0x20, b69=1))
seed("language_not_allowed", index(1, [1]), record(b0=5, b8=0xFF))
seed("short_record", index(1, [1]), record(40))
seed("long_record", index(1, [1]), record(71))
seed("empty_record", index(1, [1]), b"")
seed("record_file_missing", index(1, [1]), None)
seed("index_cut_short", index(1, [1])[:6], record())
seed("index_empty", b"", record())
seed("index_other_id", index(2, [2]), record())
seed("index_two_records", index(2, [1, 2]), record())
seed("index_without_record", index(0, []), record())
seed("index_count_beyond_data", struct.pack(">ii", 1, 1000) + struct.pack(">i", 1), record())
seed("record_all_ones", index(1, [1]), b"\xff" * 70)
