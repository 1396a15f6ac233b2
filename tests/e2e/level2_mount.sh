#!/usr/bin/env bash
# Level 2's mountable gun on the real binary: from a first start through
# mission select into the Saltmarsh (as level2_play.sh), up the boardwalks
# and over the north channel, west at the boardwalk's end to the raiders'
# gun beside the camp's sandbags. Standing by it the hint shows above the
# gun; fire mounts it: the gun leaves its place, the player stands at it,
# and the HUD drops the rifle's count of rounds. Fire held then sweeps the
# camp north of the nest: each shot at a raider sounds the report (sound
# 11), the raiders fall, and with none left in sight the reports go out
# without a mark (sound 21); the gunner stays at the gun throughout. A
# gunner walks only up, up-left and up-right: up past the sandbags and
# up-right between the stores he reaches the camp's fire, whose zone ends
# the mission. Checked by the run's state changes, the exact log of the play
# and three frames against their goldens: the hint, the mounted gun firing,
# the fallen camp.
# CVL_UPDATE_GOLDENS=1 writes the goldens instead (look at them before
# committing them).
source "$(dirname "$0")/lib.bash"
frames=(588:hint 603:mounted 632:camp)
play_keys "$(dirname "$0")/keys/level2_mount.keys" 670 "${frames[@]}"
states_are "the way to the gun and the fire" \
  "state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261" \
  "state 3 -> 6 at frame 269" "state 6 -> 7 at frame 295" "state 7 -> 4 at frame 307" \
  "state 4 -> 17 at frame 372" "state 17 -> 23 at frame 654"
# From the start of play: the test hook's hit turned away, the marsh's
# birds, the coin on the causeway, then the gun's thirty shots: at a raider
# (sound 11) while one is in sight, else at nothing (sound 21), in runs of
# COUNT:SOUND.
shots=()
for run in 9:11 1:21 1:11 2:21 2:11 2:21 6:11 2:21 4:11 1:21; do
  for ((i = 0; i < ${run%%:*}; i++)); do shots+=("sound ${run##*:} plays"); done
done
play_log_is "state 4 -> 17 at frame 372" \
  "test-damage 30: health 100" "sound 18 plays" "sound 17 plays" "sound 18 plays" "${shots[@]}" \
  "sound 18 plays" "runtime destroyed"
frames_are_goldens level2_mount "${frames[@]}"
echo "level 2 mount: ok"
