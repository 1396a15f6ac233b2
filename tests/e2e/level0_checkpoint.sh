#!/usr/bin/env bash
# Level 0's checkpoint on the real binary: the player walks from its start
# onto the road through the checkpoint zone (its notice shows), is killed
# through the script's test hook, and the level restarts with the player
# at the checkpoint, whole again (a later hit of 10 leaves 90). The frames
# at the checkpoint, while dying and after the restart against their
# goldens; CVL_UPDATE_GOLDENS=1 writes them instead (look at them first).
source "$(dirname "$0")/lib.bash"
frames=(421:taken 455:dying 690:restarted)
play_keys "$(dirname "$0")/keys/level0_checkpoint.keys" 720 "${frames[@]}"
expect_in_order "$work/play.txt" "state 4 -> 17 at frame 340" "test-damage 100: health 0" \
  "test-damage 10: health 90" "runtime destroyed"
frames_are_goldens level0_checkpoint "${frames[@]}"
echo "level 0 checkpoint: ok"
