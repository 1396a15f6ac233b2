#!/usr/bin/env python3
"""Writes or checks the game's one saved game, its 70-byte record.

Usage: saved_game.py write FOLDER BYTE...
       saved_game.py check FOLDER BYTE...
The record is all zero but for the BYTEs: AT sets byte AT to 1, AT=VALUE
sets it to VALUE, FROM:TO=VALUE sets bytes FROM to TO-1 to VALUE. write puts
the record and the store's index beside it into FOLDER; check compares the
record stored there with the one described and prints both where they differ.
"""
import os
import struct
import sys

SIZE = 70
INDEX = "rms_thornveil.db"
RECORD = "rms_thornveil.db_1.db"


def record(spec):
    r = bytearray(SIZE)
    for item in spec:
        where, _, value = item.partition("=")
        first, _, end = where.partition(":")
        first = int(first)
        end = int(end) if end else first + 1
        if not 0 <= first < end <= SIZE:
            raise SystemExit("byte %r lies outside the %d-byte record" % (item, SIZE))
        r[first:end] = bytes([int(value) if value else 1]) * (end - first)
    return bytes(r)


def main():
    mode, folder, spec = sys.argv[1], sys.argv[2], sys.argv[3:]
    want = record(spec)
    if mode == "write":
        with open(os.path.join(folder, INDEX), "wb") as index:
            index.write(struct.pack(">iii", 1, 1, 1))
        with open(os.path.join(folder, RECORD), "wb") as stored:
            stored.write(want)
        return 0
    path = os.path.join(folder, RECORD)
    if not os.path.exists(path):
        print("no saved game: %s is missing" % path, file=sys.stderr)
        return 1
    with open(path, "rb") as stored:
        got = stored.read()
    if got != want:
        print("stored %s\n  want %s" % (got.hex(), want.hex()), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
