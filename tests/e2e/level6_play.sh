#!/usr/bin/env bash
# Level 6, Thornveil Keep, played on the real binary from a first start to
# its end: the hidden sequence opens every mission, mission select starts
# the seventh one (a replay), and the player walks up the road, over the
# drawbridge, through the gate and the courtyard into the great hall,
# closing the three dialogues the level's zones open on the way; the dais's
# zones mark the last mission done and end the game, which a replay turns
# into the field report and the load back to mission select, whose back key
# reaches the main menu. The way is checked by the run's state changes, a clean log
# while playing, the saved game (a replay leaves the progress the hidden
# sequence stored as it was) and three frames against their goldens: the
# start with the captain's word, the hall's door, the field report.
# CVL_UPDATE_GOLDENS=1 writes the goldens instead (look at them before
# committing them).
source "$(dirname "$0")/lib.bash"
frames=(382:start 498:hall 532:report)
play_keys "$(dirname "$0")/keys/level6_play.keys" 590 "${frames[@]}"
states_are "the way to the dais" \
  "state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261" \
  "state 3 -> 6 at frame 269" "state 6 -> 7 at frame 295" "state 7 -> 4 at frame 315" \
  "state 4 -> 17 at frame 380" "state 17 -> 23 at frame 518" "state 23 -> 4 at frame 540" \
  "state 4 -> 7 at frame 560" "state 7 -> 6 at frame 576"
# Nothing but the world's hashes, the test hook's hit, which the hidden
# sequence of play turns away, and the two coins picked up on the way (sound 17)
# is logged from the start of play to the main menu's music.
play_log_is "state 4 -> 17 at frame 380" \
  "test-damage 30: health 100" "sound 17 plays" "sound 17 plays" "sound 0 plays" "runtime destroyed"
# The saved game: the fresh record (bytes 4 and 9), sound on, difficulty 1,
# and what the hidden sequence set (byte 34, the last mission done, among
# them); the replay's coins and reward are not stored.
saved_game_is 1 4 8 9 28 29 30 31 32 33 34 35 36 40 52 56 57 59 67 68 41:45=255
frames_are_goldens level6_play "${frames[@]}"
echo "level 6 play: ok"
