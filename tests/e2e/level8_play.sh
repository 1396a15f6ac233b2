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
keys="$(dirname "$0")/keys/level8_play.keys"
goldens="$(dirname "$0")/golden"
frames=(547:start 636:stream 670:hall)
python3 - "$work/save" <<'PY'
import struct, sys
folder = sys.argv[1]
open(folder + "/rms_thornveil.db", "wb").write(struct.pack(">iii", 1, 1, 1))
record = bytearray(70)
for i in (1, 4, 8, 9, 56, 57):  # sound on, a fresh record, difficulty 1, two bytes of progress
    record[i] = 1
record[41:45] = b"\xff\xff\xff\xff"  # no stock packed
open(folder + "/rms_thornveil.db_1.db", "wb").write(bytes(record))
PY
dumps=()
for f in "${frames[@]}"; do dumps+=(--dump "${f%%:*}:$work/${f##*:}.png"); done
set +e
timeout 600 "$game" --headless --trace --save-dir "$work/save" --script "$keys" --max-frames 760 \
  "${dumps[@]}" > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
want=("state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261"
  "state 3 -> 6 at frame 269" "state 6 -> 4 at frame 273" "state 4 -> 17 at frame 338"
  "state 17 -> 4 at frame 487" "state 4 -> 17 at frame 545" "state 17 -> 4 at frame 693"
  "state 4 -> 24 at frame 720")
got=$(grep '^state ' "$work/log.txt")
[ "$got" = "$(printf '%s\n' "${want[@]}")" ] || fail "the way through the Hollow went otherwise: $got"
python3 - "$work/log.txt" <<'PY' || fail "the play's log"
import sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
start = lines.index("state 4 -> 17 at frame 338")
rest = [l for l in lines[start + 1:] if not l.startswith("world ") and not l.startswith("state ")]
if rest != ["test-damage 30: health 100", "test-damage 30: health 100", "sound 17 plays", "runtime destroyed"]:
    sys.exit("while playing: %r" % rest)
PY
# Past level 6 every item given saves the game at once: the coin picked up
# in the Hollow leaves its 25 in the stored money (byte 27) and the empty
# stock as the save packs it (bytes 41 to 44); nothing else changes.
python3 - "$work/save/rms_thornveil.db_1.db" <<'PY' || fail "the saved game"
import sys
r = open(sys.argv[1], "rb").read()
want = bytearray(70)
for i in (1, 4, 8, 9, 56, 57):
    want[i] = 1
want[27] = 25
if r != bytes(want):
    sys.exit("stored %s\n  want %s" % (r.hex(), bytes(want).hex()))
PY
for f in "${frames[@]}"; do
  name=${f##*:}
  if [ "${CVL_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$work/$name.png" "$goldens/level8_play_$name.png"
  else
    python3 "$(dirname "$0")/png_equal.py" "$goldens/level8_play_$name.png" "$work/$name.png" \
      || fail "the $name frame is not its golden"
  fi
done
echo "level 8 play: ok"
