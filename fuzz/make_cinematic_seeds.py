#!/usr/bin/env python3
"""Writes the seed inputs of the cinematic-pack fuzz target into
fuzz/corpus/cinematic_pack/: packs laid out by hand from the format (a count,
an (id, track count) record per cinematic, then every track: kind, flags, a
16-bit value for kinds 2 and 3, a key-frame count and the key frames of
commands), a camera pan, a driven soldier, a spawned prop, key frames of
script commands, every command code once, and cut and disordered packs."""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "cinematic_pack")

# Command lengths, code byte included; codes outside the table take 1 byte.
LENGTHS = {11: 5, 12: 5, 13: 6, 21: 5, 22: 2, 23: 5, 24: 5, 31: 5, 32: 3, 34: 5, 35: 7, 36: 9, 37: 3,
           38: 5, 39: 7, 41: 5, 42: 2, 43: 5, 44: 5, 50: 5, 51: 5, 52: 5, 53: 3, 54: 3, 55: 11,
           56: 5, 57: 9, 58: 5, 59: 9, 60: 7, 61: 7, 62: 3, 63: 9, 64: 5, 65: 3, 66: 7, 67: 5,
           68: 5, 69: 3, 70: 3, 71: 7, 72: 5, 73: 5, 74: 5, 75: 5, 76: 5, 77: 5, 78: 7, 79: 5,
           80: 5, 82: 7, 83: 7, 84: 7, 85: 3}


def s16(*values):
    return struct.pack("<%dh" % len(values), *values)


def command(code, *operands):
    return bytes([code]) + s16(*operands)


def key(frame, *commands):
    return s16(frame) + bytes([len(commands)]) + b"".join(commands)


def track(kind, flags, keys, value=None):
    head = bytes([kind, flags]) + (s16(value) if value is not None else b"")
    return head + struct.pack("<H", len(keys)) + b"".join(keys)


def pack(cinematics):
    """cinematics: [(id, [track bytes, ...]), ...]"""
    out = bytes([len(cinematics)])
    for ident, tracks in cinematics:
        out += s16(ident) + bytes([len(tracks)])
    for _, tracks in cinematics:
        out += b"".join(tracks)
    return out


def every_code():
    """Every code from 0 to 89 once, its operands 1 (the script codes then
    run opcode 1, which does nothing)."""
    commands = []
    for code in range(0, 90):
        length = LENGTHS.get(code, 1)
        if code in (22, 42):
            commands.append(bytes([code, 3]))
        elif code == 13:
            commands.append(bytes([code]) + bytes(5))
        elif code in (23, 24, 43, 44):
            commands.append(bytes([code]) + struct.pack("<I", 0x800001))
        else:
            commands.append(bytes([code]) + s16(*([1] * ((length - 1) // 2))))
    return track(2, 1, [key(0, *commands[:60]), key(3, *commands[60:])], 30)


SEEDS = {
    "empty_pack": pack([]),
    "camera_pan": pack([(1, [track(1, 1, [key(0, command(11, 0, -16)), key(4, command(11, 100, 40)),
                                          key(9, command(12, 400, 300))])])]),
    "soldier_walk": pack([(2, [track(2, 1, [key(0, command(21, 140, 220), bytes([22, 14])),
                                            key(8, command(21, 172, 240), bytes([22, 10])),
                                            key(16, command(21, 140, 220))], 30),
                               track(2, 0, [], 1)])]),
    "spawned_prop": pack([(3, [track(3, 1, [key(0, command(41, 10, 10), bytes([42, 0])),
                                            key(5, command(41, 60, 30)), key(6, command(43, 0, 0x80))], 5)])]),
    "script_commands": pack([(4, [track(1, 0, [key(0, command(53, 0), command(55, 2, 3, 2, 3, 0),
                                                   command(57, 152, 7, 0, 0), command(59, 152, 9, 0, 0),
                                                   command(61, 1, 0, 60), command(76, 25, 100),
                                                   command(34, 30, 21), command(35, 41, 25, 3))])]),
                             (5, [track(2, 0, [key(0, command(50, 1, 4), command(58, 2, 4),
                                                   command(65, 3), command(62, 30))], 41)])]),
    "every_code": pack([(6, [every_code()])]),
    "many_cinematics": pack([(i, [track(1, 1, [key(0), key(2, command(11, i, i))])]) for i in range(12)]),
    "no_key_frames": pack([(7, [track(1, 1, []), bytes([1, 0, 0x00, 0x80])])]),
    "cut_command": pack([(8, [track(1, 0, [key(0, command(11, 1, 2))])])])[:-3],
    "disordered_keys": pack([(9, [track(1, 0, [key(5), key(5)])])]),
    "negative_count": bytes([1, 1, 0, 0xFE]),
}


def main():
    os.makedirs(ROOT, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(ROOT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
