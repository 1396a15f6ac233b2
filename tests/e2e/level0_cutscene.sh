#!/usr/bin/env bash
# Level 0's cutscene on the real binary: the player steps off the road onto
# the path to the building's door, the view glides west to the patrol's
# grass, rests, comes back to the door while a guard walks toward the road
# and back, and play goes on. Its start and end in the trace; the player
# held while it plays (arrows pressed then change no world hash) and
# walking again after it (the arrows after it part the world at their
# first frame); the frames on the patrol and at the door against their
# goldens. CVL_UPDATE_GOLDENS=1 writes the goldens instead (look at them
# before committing them).
source "$(dirname "$0")/lib.bash"
keys="$(dirname "$0")/keys/level0_cutscene.keys"
frames=(450:patrol 505:door)
play_keys "$keys" 600 "${frames[@]}"
expect_in_order "$work/play.txt" "state 4 -> 17 at frame 340" "cutscene 1 at frame 415" \
  "cutscene 1 ends at frame 547" "runtime destroyed"
# Arrows while the scene plays: the held player does not move.
{ cat "$keys"; printf '440 press right\n520 release right\n'; } | sort -n -s -k1,1 > "$work/held.keys"
run_game held "$work/save-held" "$work/held.keys" 600
python3 "$(dirname "$0")/world_hashes.py" "$work/play.txt" "$work/held.txt" 200 \
  || fail "arrows during the cutscene moved the world"
# After it the player walks again.
awk '!($1 >= 560)' "$keys" > "$work/still.keys"
run_game still "$work/save-still" "$work/still.keys" 600
worlds_part_at 560 still 200 "the walk after the cutscene"
frames_are_goldens level0_cutscene "${frames[@]}"
echo "level 0 cutscene: ok"
