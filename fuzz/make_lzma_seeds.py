#!/usr/bin/env python3
"""Writes the seed inputs of the stream decompressor's fuzz target into
fuzz/corpus/lzma_decode/: each is the properties byte ((pb x 5 + lp) x 9 +
lc), the output size (16 bits, little-endian) and a raw LZMA stream made by
the system's encoder (Python's lzma module), whole, cut short or asked for
more than it holds."""
import lzma
import os
import struct
import sys


def stream(plain, lc, lp, pb):
    filters = [{"id": lzma.FILTER_LZMA1, "lc": lc, "lp": lp, "pb": pb, "dict_size": 1 << 16}]
    return lzma.compress(plain, format=lzma.FORMAT_RAW, filters=filters)


def seed(plain, lc, lp, pb, out_size=None, cut=None):
    data = stream(plain, lc, lp, pb)
    if cut is not None:
        data = data[:cut]
    size = len(plain) if out_size is None else out_size
    return bytes([(pb * 5 + lp) * 9 + lc]) + struct.pack("<H", size) + data


TEXT = b"the patrol moves north at dawn; the guard watches the gate at dawn. " * 6
RUNS = bytes(200) + b"\xff" * 300 + bytes(range(256)) * 2

SEEDS = {
    "text": seed(TEXT, 3, 0, 2),
    "text_position_bits": seed(TEXT, 0, 4, 4),
    "runs": seed(RUNS, 1, 1, 1),
    "wide_literals": seed(RUNS, 4, 0, 0),
    "past_the_end_marker": seed(TEXT, 3, 0, 2, out_size=len(TEXT) + 40),
    "cut": seed(TEXT, 3, 0, 2, cut=30),
    "empty_output": seed(TEXT, 3, 0, 2, out_size=0),
    "no_stream": bytes([93, 16, 0]),
}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "lzma_decode")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
