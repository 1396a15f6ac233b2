#!/usr/bin/env python3
"""Start-up and level loading of the real program, headless, in medians.

Runs bench/startup_bench (built with -DCVL_BENCH=ON) once per measurement,
each in a fresh save folder, so that every figure is a first start's:
  - CPU time from the process's start to the main menu's first frame, and
    the peak resident memory then (also for a second start, whose saved
    game exists);
  - per level, the CPU time of its staged load from the main menu and the
    peak resident memory at its end;
  - as a cross-check, the game binary itself run headless to the same frame,
    given the same keys: the whole process's CPU time, teardown included.
Goal: the main menu under 200 ms of CPU. Figures depend on the machine's
load, which is printed with them.

usage: bench/startup_bench.py [--build build/release] [--runs 7] [--levels 0-8]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MENU_GOAL_MS = 200.0


def parse_levels(text):
    levels = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            levels.extend(range(int(a), int(b) + 1))
        elif part:
            levels.append(int(part))
    return levels


def run_bench(build, save_dir, level=None):
    cmd = [os.path.join(build, "bench", "startup_bench"), "--save-dir", save_dir,
           "--data-dir", os.path.join(build, "app")]
    if level is not None:
        cmd += ["--level", str(level)]
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=120)
    lines = [l for l in done.stderr.splitlines() if l.startswith("startup_bench: ")]
    if done.returncode != 0 or not lines or "failed" in lines[-1]:
        sys.exit("startup_bench did not measure (exit %d):\n%s" % (done.returncode, done.stderr))
    return {k: float(v) for k, v in re.findall(r"(\w+)=([-\d.]+)", lines[-1])}


def splash_keys(path, splash_frame, menu_frame):
    """The benchmark's answers to the splash as a key script: fire pressed and
    released on alternate frames, each seen by the frame after its push."""
    with open(path, "w") as out:
        for f in range(splash_frame + 1, menu_frame):
            out.write("%d %s return\n" % (f, "press" if (f - splash_frame) % 2 else "release"))


def run_game(build, save_dir, frames, keys):
    """The game binary to `frames`: CPU ms and peak RSS KiB of the whole process."""
    cmd = [os.path.join(build, "app", "thornveil"), "--headless", "--save-dir", save_dir,
           "--script", keys, "--max-frames", str(frames)]
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("the game ended with %d" % os.waitstatus_to_exitcode(status))
    return (usage.ru_utime + usage.ru_stime) * 1000.0, usage.ru_maxrss


def median_of(samples, key):
    return statistics.median(s[key] for s in samples)


def spread(values):
    return "%.1f-%.1f" % (min(values), max(values))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--levels", default="0-8")
    args = ap.parse_args()
    levels = parse_levels(args.levels)
    load_before = os.getloadavg()

    first, second, game = [], [], []
    with tempfile.TemporaryDirectory(prefix="startup-bench-") as tmp:
        for i in range(args.runs):
            folder = os.path.join(tmp, "menu%d" % i)
            os.mkdir(folder)
            first.append(run_bench(args.build, folder))
            second.append(run_bench(args.build, folder))
        menu_frame = int(first[0]["menu_frame"])
        keys = os.path.join(tmp, "keys")
        splash_keys(keys, int(first[0]["splash_frame"]), menu_frame)
        for i in range(args.runs):
            folder = os.path.join(tmp, "game%d" % i)
            os.mkdir(folder)
            game.append(run_game(args.build, folder, menu_frame, keys))
        loads = {}
        for level in levels:
            loads[level] = []
            for i in range(args.runs):
                folder = os.path.join(tmp, "level%d_%d" % (level, i))
                os.mkdir(folder)
                loads[level].append(run_bench(args.build, folder, level))
    load_after = os.getloadavg()

    print("machine: %d cores, load average %.1f before, %.1f after; %d runs each, medians (min-max)"
          % (os.cpu_count(), load_before[0], load_after[0], args.runs))
    menu_ms = median_of(first, "menu_cpu_ms")
    print("start to the main menu (frame %d), first start:  %7.1f ms CPU (%s), peak RSS %.0f KiB  [goal < %.0f ms: %s]"
          % (menu_frame, menu_ms, spread([s["menu_cpu_ms"] for s in first]), median_of(first, "menu_rss_kib"),
             MENU_GOAL_MS, "met" if menu_ms < MENU_GOAL_MS else "MISSED"))
    print("start to the main menu, saved game present:     %7.1f ms CPU (%s), peak RSS %.0f KiB"
          % (median_of(second, "menu_cpu_ms"), spread([s["menu_cpu_ms"] for s in second]),
             median_of(second, "menu_rss_kib")))
    print("game binary to frame %d, whole process:         %7.1f ms CPU (%s), peak RSS %.0f KiB"
          % (menu_frame, statistics.median(g[0] for g in game), spread([g[0] for g in game]),
             statistics.median(g[1] for g in game)))
    for level in levels:
        s = loads[level]
        print("level %d staged load: %2d frames, %7.1f ms CPU (%s), peak RSS at its end %.0f KiB"
              % (level, int(s[0]["load_frames"]), median_of(s, "load_cpu_ms"),
                 spread([x["load_cpu_ms"] for x in s]), median_of(s, "load_rss_kib")))


if __name__ == "__main__":
    main()
