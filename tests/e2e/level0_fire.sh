#!/usr/bin/env bash
# Level 0's rifle on the real binary: from a first start into play, fire
# (the return key) held for twenty frames with no soldier in reach. Each
# frame of fire spends a round at the aim point ahead and sounds its report
# (twenty reports, nothing else logged), the world parts from the same play
# without the fire on the first frame of it, and the HUD at frame 400 shows the rounds left (its golden;
# CVL_UPDATE_GOLDENS=1 writes it instead, look at it before committing it).
source "$(dirname "$0")/lib.bash"
keys="$(dirname "$0")/keys/level0_fire.keys"
play_keys "$keys" 420 400:400
grep -q '^state 4 -> 17 at frame 340$' "$work/play.txt" || fail "not in play at frame 340"
python3 - "$work/play.txt" <<'PY' || fail "the play's log"
import sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
start = lines.index("state 4 -> 17 at frame 340")
rest = [l for l in lines[start + 1:] if not l.startswith("world ")]
# A report a shot: the rifle's, now and then its echo; nothing else.
shots = [l for l in rest if l in ("sound 11 plays", "sound 21 plays")]
if len(shots) != 20 or rest != shots + ["runtime destroyed"]:
    sys.exit("while playing: %r" % rest)
PY
awk '!($1 > 340 && $3 == "return")' "$keys" > "$work/still.keys"
run_game still "$work/save-still" "$work/still.keys" 420
worlds_part_at 360 still 70 "the fire"
frames_are_goldens level0_fire 400:400
echo "level 0 fire: ok"
