#!/usr/bin/env bash
# The campaign played through the camp on the real binary: a saved game
# written here by hand (the prologue done, byte 56, and its rifle rounds
# packed) is continued into the camp; the road's end in the north plays
# the march out of the camp and ends the camp toward the first mission not
# yet done, whose loading screen shows its briefing. The first mission is
# played to its end, its field report pays the reward, and the game goes
# back to the camp, where the captain welcomes the player. Checked: the
# run's state changes, the cutscene's start and a log that holds nothing
# else while playing but the test hook's two hits (turned away in the camp
# and still in the mission) and the coin's sound, the saved game on
# leaving the camp and after the return (the mission done, its reward and
# coin stored), and four frames against their goldens: the march, the
# mission's briefing, the field report, the first frame back in the camp.
# CVL_UPDATE_GOLDENS=1 writes the goldens instead (look at them before
# committing them).
source "$(dirname "$0")/lib.bash"
# Two levels are played: twice a level run's guard.
E2E_HANG_GUARD=${E2E_HANG_GUARD:-1200}
keys="$(dirname "$0")/keys/campaign_mission_to_camp.keys"
frames=(430:march 540:briefing 755:report 875:camp)
# Sound on, a fresh record, difficulty 1, the prologue done, and the rifle's
# 300 rounds the prologue packed (bytes 41 to 44: weapon 5, shifted by 21).
write_saved_game 1 4 8 9 56 41=37 42=128
play_keys "$keys" 880 "${frames[@]}"
states_are "the way through the camp" \
  "state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261" \
  "state 3 -> 6 at frame 269" "state 6 -> 4 at frame 273" "state 4 -> 17 at frame 338" \
  "state 17 -> 4 at frame 475" "state 4 -> 17 at frame 545" "state 17 -> 23 at frame 744" \
  "state 23 -> 4 at frame 765" "state 4 -> 17 at frame 845"
play_log_is "state 4 -> 17 at frame 338" \
  "test-damage 30: health 100" "cutscene 1 at frame 409" "test-damage 30: health 100" \
  "sound 17 plays" "runtime destroyed"
# Leaving the camp saves the game: the same keys, from a record with no
# stock packed (-1) and stopped once the first mission has begun to load,
# find the record as it was but for the stock the camp's player packed
# (bytes 41 to 44: nothing kept).
write_saved_game_in "$work/leave" 1 4 8 9 56 41:45=255
run_game leave "$work/leave" "$keys" 480
saved_game_in_is "$work/leave" "the saved game on leaving the camp" 1 4 8 9 56
# After the return: the first mission done (byte 29), the report's reward
# of 100 and the coin's 25 in the money (bytes 24 to 27), the stock the
# report packed (bytes 41 to 44: the rifle's 300 rounds carried through,
# none fired).
saved_game_is 1 4 8 9 29 56 27=125 41=37 42=128
frames_are_goldens campaign_mission_to_camp "${frames[@]}"
echo "campaign mission to camp: ok"
