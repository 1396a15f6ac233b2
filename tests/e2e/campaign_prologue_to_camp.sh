#!/usr/bin/env bash
# The campaign's first step on the real binary from a first start: a new
# game loads the prologue, whose doorway marks it done (byte 56) and ends
# it toward the camp; its field report pays nothing (only missions 1 to 6
# are rewarded), and the game goes on to the camp, where the captain
# welcomes the player. Checked: the run's state changes, a log that holds
# nothing else while playing but the alarm twice (soldiers who see the
# player before the hidden sequences), the building's cutscene and the test
# hook's hit, which the hidden sequence of play turns away, the saved game
# after the return to the camp (the prologue done, the difficulty chosen,
# the rifle's rounds the report packed), and two frames against their
# goldens: the field report and the first frame in the camp.
# CVL_UPDATE_GOLDENS=1 writes the goldens instead (look at them before
# committing them).
source "$(dirname "$0")/lib.bash"
# Two levels are played: twice a level run's guard.
E2E_HANG_GUARD=${E2E_HANG_GUARD:-1200}
frames=(585:report 700:camp)
play_keys "$(dirname "$0")/keys/campaign_prologue_to_camp.keys" 720 "${frames[@]}"
states_are "the way to the camp" \
  "state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261" \
  "state 3 -> 6 at frame 269" "state 6 -> 14 at frame 273" "state 14 -> 4 at frame 277" \
  "state 4 -> 17 at frame 340" "state 17 -> 23 at frame 573" "state 23 -> 4 at frame 595" \
  "state 4 -> 17 at frame 675"
play_log_is "state 4 -> 17 at frame 340" \
  "sound 16 plays" "sound 16 plays" "cutscene 1 at frame 415" "test-damage 30: health 100" \
  "cutscene 1 ends at frame 547" "runtime destroyed"
# After the return: the fresh record (bytes 4 and 9), sound on, difficulty
# 2, the prologue done (byte 56), no money, and the stock the report
# packed (bytes 41 to 44: the rifle's 300 rounds, weapon 5 shifted by 21,
# no grenades, no scope).
saved_game_is 1 4 9 56 8=2 41=37 42=128
frames_are_goldens campaign_prologue_to_camp "${frames[@]}"
echo "campaign prologue to camp: ok"
