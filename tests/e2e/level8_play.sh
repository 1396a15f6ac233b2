#!/usr/bin/env bash
# Level 8, the Hollow, played on the real binary from a saved game to the
# end of the game: a saved game written here by hand (the first mission
# done, byte 56, and the way to the Hollow open, byte 57) is continued into
# the camp, whose old stair, through its chain of conditions, now goes down
# to the Hollow (the camp's end of the mission toward level 8 loads it
# anew, so nothing of the camp is left in it). The player walks the tunnels,
# crosses the stream and reaches the old hall's far wall, whose zone ends
# the game: from level 8, with the promotion offered, its loading screen
# leads to the promotion. Checked: the run's state changes, a log that
# holds nothing while playing but the test hook's two hits, which the hidden
# sequence of play turns away in the camp and still in the Hollow, and a
# pickup's sound on the way through the tunnels, the
# saved game left as it was but for that coin (the campaign stores nothing
# on this way; past level 6 an item saves the game), and
# three frames against their goldens: the Hollow's start, the stream, the
# hall. CVL_UPDATE_GOLDENS=1 writes the goldens instead (look at them
# before committing them).
source "$(dirname "$0")/lib.bash"
frames=(547:start 636:stream 670:hall)
# Sound on, a fresh record, difficulty 1, two bytes of progress; no stock
# packed.
write_saved_game 1 4 8 9 56 57 41:45=255
play_keys "$(dirname "$0")/keys/level8_play.keys" 760 "${frames[@]}"
states_are "the way through the Hollow" \
  "state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261" \
  "state 3 -> 6 at frame 269" "state 6 -> 4 at frame 273" "state 4 -> 17 at frame 338" \
  "state 17 -> 4 at frame 487" "state 4 -> 17 at frame 545" "state 17 -> 4 at frame 693" \
  "state 4 -> 24 at frame 720"
play_log_is "state 4 -> 17 at frame 338" \
  "test-damage 30: health 100" "test-damage 30: health 100" "sound 17 plays" "runtime destroyed"
# Past level 6 every item given saves the game at once: the coin picked up
# in the Hollow leaves its 25 in the stored money (byte 27) and the empty
# stock as the save packs it (bytes 41 to 44); nothing else changes.
saved_game_is 1 4 8 9 56 57 27=25
frames_are_goldens level8_play "${frames[@]}"
echo "level 8 play: ok"
