#!/usr/bin/env python3
"""Writes the seed inputs of the sound-pack fuzz target into
fuzz/corpus/sound_pack/: a plan byte, then one pack part whose entries are
small waves and MIDI files, written out here from the formats, plus packs
with damaged, empty and unknown sounds."""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "sound_pack")


def write(name, data):
    os.makedirs(ROOT, exist_ok=True)
    with open(os.path.join(ROOT, name), "wb") as out:
        out.write(data)


def pack(entries):
    """One part holding every entry: count, part count 1, first entry 0, the
    offsets, then each entry's type byte and data; None is an empty entry."""
    head = struct.pack("<hhh", len(entries), 1, 0)
    offset = len(head) + 4 * (len(entries) + 1)
    table, data = b"", b""
    for e in entries:
        table += struct.pack("<i", offset)
        body = b"" if e is None else bytes([e[0]]) + e[1]
        data += body
        offset += len(body)
    return head + table + struct.pack("<i", offset) + data


def wave(samples, rate=22050):
    data = b"".join(struct.pack("<h", s) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    return b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt \
        + b"data" + struct.pack("<I", len(data)) + data


def midi(events):
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + b"MTrk" + struct.pack(">I", len(events)) + events


NOTE = bytes([0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00])
WAVE = wave([0, 4000, 8000, 4000, 0, -4000, -8000, -4000] * 4)
MIDI = midi(NOTE)

full = [(0, WAVE) if i % 3 else (1, MIDI) for i in range(22)]
write("full", bytes([0]) + pack(full))
damaged = list(full)
damaged[1] = (0, WAVE[:30])                      # cut inside its chunks
damaged[2] = (1, MIDI[:-3])                      # a track past the end
damaged[4] = (0, b"XYZW" + WAVE[4:])             # no known kind
damaged[5] = None                                # empty
damaged[6] = (0, b"ID3\x03\x00\x00\x00\x00\x00\x00\xff\xfb\x90\x64")  # an MP3
write("damaged", bytes([7]) + pack(damaged))
write("short", bytes([3]) + pack(full[:5]))
write("nothing", bytes([1]) + pack([]))
