#!/usr/bin/env bash
# Level 0's mine on the real binary: the player walks from its start west
# and then north onto the mine between the mud patches; it goes off as the
# player reaches it (the blast's sound in the frame the player's box meets
# it), the blast takes half the player's health scaled by the middle
# difficulty (100 - 60 = 40), and a scorch stays where the mine lay. The
# frames of the blast, its burst and the scorch against their goldens;
# CVL_UPDATE_GOLDENS=1 writes them instead (look at them first).
source "$(dirname "$0")/lib.bash"
frames=(385:blast 390:burst 436:scorch)
play_keys "$(dirname "$0")/keys/level0_mine.keys" 440 "${frames[@]}"
expect_in_order "$work/play.txt" "state 4 -> 17 at frame 340" "sound 13 plays" "test-damage 0: health 40" \
  "runtime destroyed"
# The blast's sound comes in the world tick of frame 384, once.
[ "$(grep -c '^sound 13 plays$' "$work/play.txt")" = 1 ] || fail "the blast sounded more than once"
grep -B1 '^sound 13 plays$' "$work/play.txt" | head -1 | grep -q ' at frame 383$' \
  || fail "the mine did not go off in frame 384"
frames_are_goldens level0_mine "${frames[@]}"
echo "level 0 mine: ok"
