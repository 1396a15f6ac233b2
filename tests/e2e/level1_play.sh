#!/usr/bin/env bash
# Level 1, Greywater, played on the real binary from a first start to its
# mission end: the hidden sequence opens every mission, mission select
# starts the second one (a replay), and the player walks up the road, over
# the bridge and along the track into the watchtower, closing the three
# dialogues the level's zones open on the way; the door's zone ends the
# mission, the field report follows and the load leads back to mission
# select, whose back key reaches the main menu. The way is checked by the
# run's state changes, a clean log while playing, the saved game (a replay
# leaves the progress the hidden sequence stored as it was) and three
# frames against their goldens: the start with the scout's report, the
# tower's door, the field report. CVL_UPDATE_GOLDENS=1 writes the goldens
# instead (look at them before committing them).
source "$(dirname "$0")/lib.bash"
frames=(372:start 550:door 584:report)
play_keys "$(dirname "$0")/keys/level1_play.keys" 640 "${frames[@]}"
states_are "the way to the tower" \
  "state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261" \
  "state 3 -> 6 at frame 269" "state 6 -> 7 at frame 295" "state 7 -> 4 at frame 305" \
  "state 4 -> 17 at frame 370" "state 17 -> 23 at frame 569" "state 23 -> 4 at frame 590" \
  "state 4 -> 7 at frame 610" "state 7 -> 6 at frame 626"
# Nothing but the world's hashes, the test hook's hit, which the hidden
# sequence of play turns away, and the coin on the road picked up on the way
# is logged from the start of play to the main menu's music.
play_log_is "state 4 -> 17 at frame 370" \
  "test-damage 30: health 100" "sound 17 plays" "sound 0 plays" "runtime destroyed"
# The saved game: the fresh record (bytes 4 and 9), sound on, difficulty 1,
# and what the hidden sequence set; the replay's coins and reward are not
# stored.
saved_game_is 1 4 8 9 28 29 30 31 32 33 34 35 36 40 52 56 57 59 67 68 41:45=255
frames_are_goldens level1_play "${frames[@]}"
echo "level 1 play: ok"
