#!/usr/bin/env bash
# Level 5, Ashen Pass, played on the real binary from a first start to its
# mission end: the hidden sequence opens every mission, mission select
# starts the sixth one (a replay), and the player walks up the road under
# the ridge's cliff, over the saddle and along the ridge's top to the back
# of the first gun nest, closing the three dialogues the level's zones open
# on the way (two spoken by Marek, who stands unsunk in the mud as this
# level keeps its comrades); the nest's zone ends the mission, the field
# report follows and the load leads back to mission select, whose back key
# reaches the main menu. The way is checked by the run's state changes, a clean log
# while playing, the saved game (a replay leaves the progress the hidden
# sequence stored as it was) and three frames against their goldens: the
# start with Marek's word, his warning under the cliff with the nests in
# sight, the field report.
# CVL_UPDATE_GOLDENS=1 writes the goldens instead (look at them before
# committing them).
source "$(dirname "$0")/lib.bash"
frames=(380:start 478:cliff 620:report)
play_keys "$(dirname "$0")/keys/level5_play.keys" 690 "${frames[@]}"
states_are "the way to the guns" \
  "state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261" \
  "state 3 -> 6 at frame 269" "state 6 -> 7 at frame 295" "state 7 -> 4 at frame 313" \
  "state 4 -> 17 at frame 378" "state 17 -> 23 at frame 610" "state 23 -> 4 at frame 640" \
  "state 4 -> 7 at frame 660" "state 7 -> 6 at frame 676"
# Nothing but the world's hashes, the test hook's hit, which the hidden
# sequence of play turns away, and the two coins picked up on the way (sound 17)
# is logged from the start of play to the main menu's music.
play_log_is "state 4 -> 17 at frame 378" \
  "test-damage 30: health 100" "sound 17 plays" "sound 17 plays" "sound 0 plays" "runtime destroyed"
# The saved game: the fresh record (bytes 4 and 9), sound on, difficulty 1,
# and what the hidden sequence set; the replay's coins and reward are not
# stored.
saved_game_is 1 4 8 9 28 29 30 31 32 33 34 35 36 40 52 56 57 59 67 68 41:45=255
frames_are_goldens level5_play "${frames[@]}"
echo "level 5 play: ok"
