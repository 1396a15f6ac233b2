#!/usr/bin/env bash
# Level 1's checkpoint on the real binary: the player walks from its start
# up the road through the checkpoint zone at the bridge's foot (its notice
# shows), is killed through the script's test hook, and the level restarts
# with the player at the checkpoint's place on the bridge, whole again (a
# later hit of 10 leaves 90). The frames at the checkpoint, while dying and
# after the restart against their goldens; CVL_UPDATE_GOLDENS=1 writes them
# instead (look at them first).
source "$(dirname "$0")/lib.bash"
frames=(434:taken 490:dying 730:restarted)
play_keys "$(dirname "$0")/keys/level1_checkpoint.keys" 760 "${frames[@]}"
expect_in_order "$work/play.txt" "state 4 -> 17 at frame 370" "test-damage 100: health 0" "sound 2 plays" \
  "test-damage 10: health 90" "runtime destroyed"
frames_are_goldens level1_checkpoint "${frames[@]}"
echo "level 1 checkpoint: ok"
