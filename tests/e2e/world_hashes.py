#!/usr/bin/env python3
"""Compares the per-frame world hashes of two --trace logs.

Usage: world_hashes.py LOG_A LOG_B [MIN_FRAMES]
Each "world <hash> at frame N" line of one log must match the other's, frame
by frame; the first differing frame is named. A log with fewer than MIN_FRAMES
such lines (default 1) fails: a run that never reached play proves nothing.
"""
import re
import sys

WORLD = re.compile(r"^world ([0-9a-f]{16}) at frame (\d+)$")


def hashes(path):
    out = []
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            m = WORLD.match(line.rstrip("\n"))
            if m:
                out.append((int(m.group(2)), m.group(1)))
    return out


def main():
    a_path, b_path = sys.argv[1], sys.argv[2]
    least = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    a, b = hashes(a_path), hashes(b_path)
    for path, got in ((a_path, a), (b_path, b)):
        if len(got) < least:
            print("%s: %d world lines, at least %d wanted" % (path, len(got), least), file=sys.stderr)
            return 1
    for (fa, ha), (fb, hb) in zip(a, b):
        if fa != fb:
            print("the world lines part at frame %d against %d" % (fa, fb), file=sys.stderr)
            return 1
        if ha != hb:
            print("first differing frame %d: world %s against %s" % (fa, ha, hb), file=sys.stderr)
            return 1
    if len(a) != len(b):
        shorter = min(len(a), len(b))
        print("the same up to frame %d, then one run has %d more frames"
              % (a[shorter - 1][0], abs(len(a) - len(b))), file=sys.stderr)
        return 1
    print("%d frames alike, frames %d to %d" % (len(a), a[0][0], a[-1][0]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
