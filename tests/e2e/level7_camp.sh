#!/usr/bin/env bash
# Level 7, the camp between the missions, on the real binary as a player
# comes back to it: the hidden sequence marks the first mission done, and
# continue loads the camp (not a replay, so the saved game is read). The
# captain speaks by the fire under his name, Bray greets the player at his
# counter, and the old stair under the chapel answers, through its chain of
# conditions on save byte 57, that it is blocked. The camp's road north
# and its march out are campaign_mission_to_camp.sh's; this walk stops at
# the stair. Checked: the run's state changes, a
# log that holds nothing while playing but the test hook's hit, which the
# hidden sequence of play turns away, the saved game, and the three
# dialogues' frames against their goldens. CVL_UPDATE_GOLDENS=1 writes the
# goldens instead (look at them before committing them).
source "$(dirname "$0")/lib.bash"
frames=(358:captain 426:quartermaster 547:stair)
play_keys "$(dirname "$0")/keys/level7_camp.keys" 570 "${frames[@]}"
states_are "the way into the camp" \
  "state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261" \
  "state 3 -> 6 at frame 269" "state 6 -> 4 at frame 291" "state 4 -> 17 at frame 356"
play_log_is "state 4 -> 17 at frame 356" "test-damage 30: health 100" "runtime destroyed"
# The saved game: the fresh record (bytes 4 and 9), sound on, difficulty 1,
# the full stock, and the first mission done (byte 56); the camp stores
# nothing of its own.
saved_game_is 1 4 8 9 56 41:45=255
frames_are_goldens level7_camp "${frames[@]}"
echo "level 7 camp: ok"
