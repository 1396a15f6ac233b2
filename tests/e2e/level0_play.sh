#!/usr/bin/env bash
# Level 0 played on the real binary from a first start: the way through the
# menus into play, the world ticking every frame of play (its hash traced),
# the player hurt through the damage routine by the script's test hook
# (level 0 has no hazard in reach): 30, then 30 again within the five-frame
# cooldown, which does nothing, then 25; a clean log while playing; the
# arrow keys walking the player (against the same play without them); and
# the screen at frame 600 against its golden. CVL_UPDATE_GOLDENS=1 writes the
# golden instead (look at it before committing it). A level starts black
# until its opening script lifts the black: level 0's start zone fires on
# the first frame of play, so the golden shows the player at its start.
source "$(dirname "$0")/lib.bash"
keys="$(dirname "$0")/keys/level0_play.keys"
play_keys "$keys" 660 600:600
states_are "the way into play" \
  "state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261" \
  "state 3 -> 6 at frame 269" "state 6 -> 14 at frame 273" "state 14 -> 4 at frame 277" \
  "state 4 -> 17 at frame 340"
# Everything logged while playing, the world's hashes aside, and those every
# frame of play.
play_log_is "state 4 -> 17 at frame 340" \
  "test-damage 30: health 70" "test-damage 30: health 70" "test-damage 25: health 45" "runtime destroyed"
python3 - "$work/play.txt" <<'PY' || fail "the world's hashes"
import re, sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
frames = [int(m.group(1)) for m in (re.match(r"^world [0-9a-f]{16} at frame (\d+)$", l) for l in lines) if m]
if frames != list(range(341, 660)):
    sys.exit("world lines for frames %s..%s (%d), not 341..659" % (frames[:1], frames[-1:], len(frames)))
PY
# The arrows walk the player: the same play with the arrows of play left
# out keeps every world hash up to the first arrow, at frame 350, where the
# player turns to walk, and parts from there.
awk '!($1 > 340 && ($2 == "press" || $2 == "release") && $3 ~ /^(up|down|left|right)$/)' "$keys" > "$work/still.keys"
run_game still "$work/save-still" "$work/still.keys" 660
worlds_part_at 350 still 300 "the arrows"
frames_are_goldens level0_play 600:600
echo "level 0 play: ok"
