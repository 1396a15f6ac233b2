#!/usr/bin/env python3
"""Names the tests that failed in each build folder given, with the end of
each one's output, read from ctest's own logs of its last run."""
import os
import sys

TAIL = 25


def outputs(log_path):
    """Each test's output in the log, by name."""
    found, name, lines = {}, None, []
    with open(log_path, encoding="utf-8", errors="replace") as log:
        for line in log:
            line = line.rstrip("\n")
            head, _, rest = line.partition(" Test: ")
            if rest and head.replace("/", "").isdigit():
                name, lines = rest, []
            elif name and line.startswith('"%s" end time' % name):
                found[name] = lines
                name = None
            elif name:
                lines.append(line)
    return found


def main():
    for build in sys.argv[1:]:
        temporary = os.path.join(build, "Testing", "Temporary")
        try:
            with open(os.path.join(temporary, "LastTestsFailed.log"), encoding="utf-8") as f:
                failed = [line.rstrip("\n").partition(":")[2] for line in f if ":" in line]
        except OSError:
            continue
        print("=== %s: failed: %s ===" % (os.path.basename(build), " ".join(failed)))
        logged = outputs(os.path.join(temporary, "LastTest.log"))
        for name in failed:
            print("--- %s ---" % name)
            print("\n".join(logged.get(name, ["(no output logged)"])[-TAIL:]))


if __name__ == "__main__":
    main()
