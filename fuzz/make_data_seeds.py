#!/usr/bin/env python3
"""Writes the small seed inputs of the data-reader fuzz targets into
fuzz/corpus/<target>/: sound and damaged archive indexes, string tables,
modified-UTF-8 strings and property files."""
import os
import struct
import sys


def mutf8(text):
    """Modified UTF-8 of each UTF-16 unit by itself."""
    raw = text.encode("utf-16-be", "surrogatepass")
    out = bytearray()
    for i in range(0, len(raw), 2):
        unit = (raw[i] << 8) | raw[i + 1]
        if 1 <= unit <= 0x7F:
            out.append(unit)
        elif unit <= 0x7FF:
            out += bytes([0xC0 | (unit >> 6), 0x80 | (unit & 0x3F)])
        else:
            out += bytes([0xE0 | (unit >> 12), 0x80 | ((unit >> 6) & 0x3F), 0x80 | (unit & 0x3F)])
    return bytes(out)


def counted(text):
    data = mutf8(text)
    return struct.pack(">H", len(data)) + data


def constants(texts):
    return struct.pack(">i", len(texts)) + b"".join(counted(t) for t in texts)


def archive(entries):
    """entries: (name, data) pairs; the data follows the index in order."""
    index_size = 2 + sum(2 + len(mutf8(name)) + 8 for name, _ in entries)
    index = struct.pack(">h", len(entries))
    offset = index_size
    for name, data in entries:
        index += counted(name) + struct.pack(">ii", offset, len(data))
        offset += len(data)
    return index + b"".join(data for _, data in entries)


APP_JAD = b"MIDlet-Name: Thornveil\nMIDlet-Version: 1.0.0\nThornveil-Palette: standard\n"
TABLE = constants(["audio/x-wav", "", "\u0000", "caf\u00e9", "\U0001F600", "\n", "UTF-8"])

SEEDS = {
    "archive_index": {
        "empty": b"\x00\x00",
        "game_like": archive([("constants.bin", TABLE), ("app.jad", APP_JAD)]),
        "case_twins": archive([("Font", b"XY"), ("font", b""), ("\u00e9", b"h")]),
        "shared_data": b"\x00\x02" + counted("a") + struct.pack(">ii", 24, 2)
        + counted("b") + struct.pack(">ii", 24, 2) + b"xy",
        "leading_slash": archive([("/x", b"")]),
        "negative_count": b"\xff\xfe",
        "past_end": b"\x00\x01" + counted("x") + struct.pack(">ii", 13, 5),
    },
    "constants_file": {
        "table": TABLE,
        "empty_table": constants([]),
        "count_too_high": struct.pack(">i", 3) + counted("Hi"),
        "malformed": struct.pack(">i", 1) + b"\x00\x01\x80",
    },
    "modified_utf8": {
        "ascii": b"\x00\x05Hello",
        "zero": b"\x00\x02\xc0\x80",
        "pair": counted("\U0001F600"),
        "three_byte": counted("\u0800\uffff"),
        "overlong": b"\x00\x03\xe0\x80\x80",
        "truncated": b"\x00\x02\xe4\xb8",
    },
    "property_file": {
        "app_jad": APP_JAD,
        "crlf_and_blanks": b"A: 1\r\n\r\nB :  2 \r\nC:",
        "no_colon": b"junk\nA: 1\nmore junk",
        "latin1": b"Caf\xe9: na\xefve\n",
    },
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    for target, seeds in SEEDS.items():
        folder = os.path.join(root, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
