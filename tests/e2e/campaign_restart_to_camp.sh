#!/usr/bin/env bash
# A mission of the campaign left from the pause menu, on the real binary:
# a saved game written here by hand (the prologue done, byte 56, and its
# rifle rounds packed) is continued into the camp, whose road's end loads
# the first mission. There the pause menu offers to go back to the camp
# (only the missions between the prologue and the end offer it, and only
# in the campaign); answered yes, the camp loads again, and its road would
# start the same mission anew. Checked: the run's state changes, a log that
# holds nothing else while playing but the test hook's hit and the march's
# start, the saved game left as it was (leaving the camp stored the same
# stock; going back stores nothing, the mission is not done), and three
# frames against their goldens: the pause menu with its entry, the question,
# the camp again. CVL_UPDATE_GOLDENS=1 writes the goldens instead (look at
# them before committing them).
source "$(dirname "$0")/lib.bash"
# Two levels are played: twice a level run's guard.
E2E_HANG_GUARD=${E2E_HANG_GUARD:-1200}
frames=(591:pause 598:question 750:camp)
# Sound on, a fresh record, difficulty 1, the prologue done, the rifle's
# rounds (bytes 41 to 44: weapon 5, shifted by 21).
saved=(1 4 8 9 56 41=37 42=128)
write_saved_game "${saved[@]}"
play_keys "$(dirname "$0")/keys/campaign_restart_to_camp.keys" 760 "${frames[@]}"
states_are "the way back to the camp" \
  "state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261" \
  "state 3 -> 6 at frame 269" "state 6 -> 4 at frame 273" "state 4 -> 17 at frame 338" \
  "state 17 -> 4 at frame 475" "state 4 -> 17 at frame 545" "state 17 -> 10 at frame 580" \
  "state 10 -> 4 at frame 601" "state 4 -> 17 at frame 720"
play_log_is "state 4 -> 17 at frame 338" \
  "test-damage 30: health 100" "cutscene 1 at frame 409" "runtime destroyed"
saved_game_is "${saved[@]}"
frames_are_goldens campaign_restart_to_camp "${frames[@]}"
echo "campaign restart to camp: ok"
