#!/usr/bin/env python3
"""Writes content/trig/cosine.array, the cosine table of the trigonometry
pack: an int[] of 65 values, entry i = 256 cos(2 pi i / 256) rounded half away
from zero (a quarter turn and its end: 256 down to 0). Deterministic; run it
from the project folder after changing it and commit the result:

    python3 tools/trig_tables/make_cosine_table.py
"""
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "trig", "cosine.array")
PER_LINE = 13


def cosine(i):
    # Every value is >= 0, so half away from zero is floor(x + 0.5).
    return math.floor(256 * math.cos(2 * math.pi * i / 256) + 0.5)


values = [cosine(i) for i in range(65)]
lines = [
    "# The cosine table of the trigonometry pack, made by",
    "# tools/trig_tables/make_cosine_table.py (edit that, not this): entry i is",
    "# 256 cos(2 pi i / 256) rounded half away from zero, i = 0..64. The game",
    "# reads it as an int[] of 16-bit elements (type 0x12).",
]
for start in range(0, len(values), PER_LINE):
    chunk = " ".join(str(v) for v in values[start:start + PER_LINE])
    lines.append(("ints16 " if start == 0 else "") + chunk)
with open(os.path.normpath(OUT), "w") as out:
    out.write("\n".join(lines) + "\n")
