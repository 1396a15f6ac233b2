#!/usr/bin/env bash
# The campaign's last mission played from the camp to the end of the game
# on the real binary: a saved game written here by hand (the prologue and
# missions 1 to 5 done, the rifle's rounds packed) is continued into the
# camp, whose road's end plays the march out and loads the last mission
# not yet done. At the dais the mission is marked done and the game ends:
# the field report pays the reward, and the loading screen leads to the
# main menu (not to the promotion, which only the Hollow's end leads to),
# whose continue now replays the last mission. Checked: the run's state
# changes, the cutscene's start and a log that holds nothing else while
# playing but the test hook's two hits (turned away in the camp and still
# in the mission), the two coins' sounds and the menu's music, the saved
# game after the end (the last mission done, its reward and coins stored),
# and three frames against their goldens: the last mission's briefing, the
# field report, the main menu after the end. CVL_UPDATE_GOLDENS=1 writes
# the goldens instead (look at them before committing them).
source "$(dirname "$0")/lib.bash"
# Two levels are played: twice a level run's guard.
E2E_HANG_GUARD=${E2E_HANG_GUARD:-1200}
frames=(540:briefing 695:report 740:menu)
# Sound on, a fresh record, difficulty 1, missions 1 to 5 and the prologue
# done, the rifle's rounds (bytes 41 to 44: weapon 5, shifted by 21).
write_saved_game 1 4 8 9 29 30 31 32 33 56 41=37 42=128
play_keys "$(dirname "$0")/keys/campaign_end_of_game.keys" 760 "${frames[@]}"
states_are "the way to the end of the game" \
  "state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261" \
  "state 3 -> 6 at frame 269" "state 6 -> 4 at frame 273" "state 4 -> 17 at frame 338" \
  "state 17 -> 4 at frame 475" "state 4 -> 17 at frame 545" "state 17 -> 23 at frame 683" \
  "state 23 -> 4 at frame 705" "state 4 -> 6 at frame 725" "state 6 -> 4 at frame 746"
play_log_is "state 4 -> 17 at frame 338" \
  "test-damage 30: health 100" "cutscene 1 at frame 409" "test-damage 30: health 100" \
  "sound 17 plays" "sound 17 plays" "sound 0 plays" "runtime destroyed"
# After the end: the last mission done (byte 34), the report's reward of
# 100 and the two coins' 50 in the money (bytes 24 to 27), the stock the
# report packed (bytes 41 to 44: the rifle's 300 rounds, none fired).
# Continue reads it back and replays the last mission, which stores
# nothing more.
saved_game_is 1 4 8 9 29 30 31 32 33 34 56 27=150 41=37 42=128
frames_are_goldens campaign_end_of_game "${frames[@]}"
echo "campaign end of game: ok"
