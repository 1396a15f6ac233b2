#!/usr/bin/env python3
"""Writes the seed inputs of the level-data fuzz target into
fuzz/corpus/level_data/: small levels of spawn records (every value an
unsigned 16-bit little-endian number, records back to back), a truncated one
and one of each type too short."""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "level_data")


def record(kind, ident, x, y, values):
    return struct.pack("<%dH" % (5 + len(values)), kind, ident, x, y, len(values), *values)


PLAYER = record(5, 1, 100, 200, [0, 3, 1, 0, 1, 100, 0, 0])
SOLDIER = record(6, 18, 140, 220, [19, 0, 1, 0, 1, 50, 0, 0, 0, 0, 0, 3, 2, 4, 0, 0])
GUNNER = record(11, 30, 200, 220, [10, 0, 1, 0, 1, 50, 0, 21, 0, 0, 0, 0, 0, 4, 0, 0])
PROP = record(1, 40, 60, 60, [5, 0, 1, 0, 10, 0, 1, 0, 0])
ANIMPROP = record(2, 41, 70, 60, [6, 1, 1, 0, 4])
ZONE = record(4, 50, 37, 20, [10, 10, 5])
BARRIER = record(4, 51, 10, 10, [9, 40, 40, 1])
MOUNT = record(7, 60, 90, 90, [0, 0, 0, 1, 0, 80, 0, 0])
WAYPOINT = record(10, 70, 10, 10, [4, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 9])
PICKUP = record(12, 80, 30, 30, [0, 1, 1, 5, 30, 0])
MINE = record(13, 90, 50, 50, [0, 0, 0, 1, 1, 0, 0])
SCENERY = record(16, 95, 20, 20, [0, 1, 12])


def write(name, data):
    os.makedirs(ROOT, exist_ok=True)
    with open(os.path.join(ROOT, name), "wb") as out:
        out.write(data)


write("empty", b"")
write("player", PLAYER)
write("everything", PLAYER + SOLDIER + GUNNER + PROP + ANIMPROP + ZONE + BARRIER + MOUNT + WAYPOINT + PICKUP
      + MINE + SCENERY)
write("truncated", (PLAYER + SOLDIER)[:-3])
write("short_records", record(1, 2, 0, 0, [1]) + record(6, 3, 0, 0, [1, 2]) + PLAYER)
write("unknown_types", record(8, 4, 0, 0, []) + record(17, 5, 0, 0, []) + record(65535, 6, 0, 0, []) + PLAYER)
write("long_zone", record(4, 7, 0, 0, list(range(20))) + PLAYER)
