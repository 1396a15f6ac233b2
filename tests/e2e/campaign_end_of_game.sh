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
keys="$(dirname "$0")/keys/campaign_end_of_game.keys"
goldens="$(dirname "$0")/golden"
frames=(540:briefing 695:report 740:menu)
python3 - "$work/save" <<'PY'
import struct, sys
folder = sys.argv[1]
open(folder + "/rms_thornveil.db", "wb").write(struct.pack(">iii", 1, 1, 1))
record = bytearray(70)
# sound on, a fresh record, difficulty 1, missions 1 to 5 and the prologue done
for i in (1, 4, 8, 9, 29, 30, 31, 32, 33, 56):
    record[i] = 1
record[41:45] = (300 << 21).to_bytes(4, "big")  # the rifle's rounds (weapon 5, shifted by 21)
open(folder + "/rms_thornveil.db_1.db", "wb").write(bytes(record))
PY
dumps=()
for f in "${frames[@]}"; do dumps+=(--dump "${f%%:*}:$work/${f##*:}.png"); done
set +e
timeout 1200 "$game" --headless --trace --save-dir "$work/save" --script "$keys" --max-frames 760 \
  "${dumps[@]}" > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
want=("state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261"
  "state 3 -> 6 at frame 269" "state 6 -> 4 at frame 273" "state 4 -> 17 at frame 338"
  "state 17 -> 4 at frame 475" "state 4 -> 17 at frame 545" "state 17 -> 23 at frame 683"
  "state 23 -> 4 at frame 705" "state 4 -> 6 at frame 725" "state 6 -> 4 at frame 746")
got=$(grep '^state ' "$work/log.txt")
[ "$got" = "$(printf '%s\n' "${want[@]}")" ] || fail "the way to the end of the game went otherwise: $got"
python3 - "$work/log.txt" <<'PY' || fail "the play's log"
import sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
start = lines.index("state 4 -> 17 at frame 338")
rest = [l for l in lines[start + 1:] if not l.startswith("world ") and not l.startswith("state ")]
if rest != ["test-damage 30: health 100", "cutscene 1 at frame 409", "test-damage 30: health 100",
            "sound 17 plays", "sound 17 plays", "sound 0 plays", "runtime destroyed"]:
    sys.exit("while playing: %r" % rest)
PY
# After the end: the last mission done (byte 34), the report's reward of
# 100 and the two coins' 50 in the money (bytes 24 to 27), the stock the
# report packed (bytes 41 to 44: the rifle's 300 rounds, none fired). Continue reads it back and
# replays the last mission, which stores nothing more.
python3 - "$work/save/rms_thornveil.db_1.db" <<'PY' || fail "the saved game"
import sys
r = open(sys.argv[1], "rb").read()
want = bytearray(70)
for i in (1, 4, 8, 9, 29, 30, 31, 32, 33, 34, 56):
    want[i] = 1
want[24:28] = (150).to_bytes(4, "big")
want[41:45] = (300 << 21).to_bytes(4, "big")
if r != bytes(want):
    sys.exit("stored %s\n  want %s" % (r.hex(), bytes(want).hex()))
PY
for f in "${frames[@]}"; do
  name=${f##*:}
  if [ "${CVL_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$work/$name.png" "$goldens/campaign_end_of_game_$name.png"
  else
    python3 "$(dirname "$0")/png_equal.py" "$goldens/campaign_end_of_game_$name.png" "$work/$name.png" \
      || fail "the $name frame is not its golden"
  fi
done
echo "campaign end of game: ok"
