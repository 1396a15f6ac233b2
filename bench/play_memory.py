#!/usr/bin/env python3
"""Peak resident memory of the game played headless into level 0.

Usage: play_memory.py GAME [RUNS]
Plays the end-to-end key script (tests/e2e/keys/level0_play.keys: a first
start through the menus into level 0, then 320 frames of play) RUNS times
(default 5), each in a fresh save folder, and prints each run's peak
resident set and their median in KiB.
"""
import os
import statistics
import sys
import tempfile

KEYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e", "keys", "level0_play.keys")


def one_run(game):
    with tempfile.TemporaryDirectory() as save:
        pid = os.fork()
        if pid == 0:
            out = os.open(os.devnull, os.O_WRONLY)
            os.dup2(out, 1)
            os.dup2(out, 2)
            os.execv(game, [game, "--headless", "--save-dir", save, "--script", KEYS, "--max-frames", "660"])
        _, status, usage = os.wait4(pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("the run failed: %d" % os.waitstatus_to_exitcode(status))
        return usage.ru_maxrss


def main():
    game = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    peaks = [one_run(game) for _ in range(runs)]
    print("peak resident KiB per run: %s" % " ".join(str(p) for p in peaks))
    print("median peak resident: %d KiB (%.1f MiB)" % (statistics.median(peaks), statistics.median(peaks) / 1024))


if __name__ == "__main__":
    main()
