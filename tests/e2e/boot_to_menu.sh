#!/usr/bin/env bash
# The game boots headless to its first menu: the boot, the first load, the
# menus' load and the splash, whose sound question is answered no before a
# fire leaves it, each change logged by --trace with its frame; the first
# start leaves a fresh 70-byte saved game.
source "$(dirname "$0")/lib.bash"
boot_answering_splash 300
# The first load lasts 9601 ms of game time: 235 frames of 41 ms; the
# menus' load 25 frames, one step each. A key acts on its release, the
# frame after it went down.
expect_in_order "$work/log.txt" startApp "state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" \
  "state 4 -> 3 at frame 261" "state 3 -> 6 at frame 269" "runtime destroyed"
[ "$(grep -c '^state ' "$work/log.txt")" -eq 4 ] || fail "other state changes: $(grep '^state ' "$work/log.txt")"
python3 - "$work/save/rms_thornveil.db_1.db" <<'PY' || fail "the first start's saved game"
import sys
r = open(sys.argv[1], "rb").read()
want = bytearray(70)
want[4] = want[9] = 1
sys.exit(0 if r == bytes(want) else 1)
PY
echo "boot to menu: ok"
