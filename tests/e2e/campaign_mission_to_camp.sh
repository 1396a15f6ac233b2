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
keys="$(dirname "$0")/keys/campaign_mission_to_camp.keys"
goldens="$(dirname "$0")/golden"
frames=(430:march 540:briefing 755:report 875:camp)
# write_save FOLDER STOCK: the record with the packed stock STOCK (bytes
# 41 to 44, a signed number).
write_save() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
folder = sys.argv[1]
open(folder + "/rms_thornveil.db", "wb").write(struct.pack(">iii", 1, 1, 1))
record = bytearray(70)
for i in (1, 4, 8, 9, 56):  # sound on, a fresh record, difficulty 1, the prologue done
    record[i] = 1
record[41:45] = int(sys.argv[2]).to_bytes(4, "big", signed=True)
open(folder + "/rms_thornveil.db_1.db", "wb").write(bytes(record))
PY
}
# The prologue leaves the rifle's 300 rounds packed (weapon 5, shifted by 21).
write_save "$work/save" $((300 << 21))
dumps=()
for f in "${frames[@]}"; do dumps+=(--dump "${f%%:*}:$work/${f##*:}.png"); done
set +e
timeout 1200 "$game" --headless --trace --save-dir "$work/save" --script "$keys" --max-frames 880 \
  "${dumps[@]}" > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
want=("state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261"
  "state 3 -> 6 at frame 269" "state 6 -> 4 at frame 273" "state 4 -> 17 at frame 338"
  "state 17 -> 4 at frame 475" "state 4 -> 17 at frame 545" "state 17 -> 23 at frame 744"
  "state 23 -> 4 at frame 765" "state 4 -> 17 at frame 845")
got=$(grep '^state ' "$work/log.txt")
[ "$got" = "$(printf '%s\n' "${want[@]}")" ] || fail "the way through the camp went otherwise: $got"
python3 - "$work/log.txt" <<'PY' || fail "the play's log"
import sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
start = lines.index("state 4 -> 17 at frame 338")
rest = [l for l in lines[start + 1:] if not l.startswith("world ") and not l.startswith("state ")]
if rest != ["test-damage 30: health 100", "cutscene 1 at frame 409", "test-damage 30: health 100",
            "sound 17 plays", "runtime destroyed"]:
    sys.exit("while playing: %r" % rest)
PY
# Leaving the camp saves the game: the same keys, from a record with no
# stock packed (-1) and stopped once the first mission has begun to load,
# find the record as it was but for the stock the camp's player packed
# (bytes 41 to 44: nothing kept).
mkdir -p "$work/leave"
write_save "$work/leave" -1
timeout 1200 "$game" --headless --save-dir "$work/leave" --script "$keys" --max-frames 480 > /dev/null 2>&1 \
  || fail "the run that leaves the camp"
python3 - "$work/leave/rms_thornveil.db_1.db" <<'PY' || fail "the saved game on leaving the camp"
import sys
r = open(sys.argv[1], "rb").read()
want = bytearray(70)
for i in (1, 4, 8, 9, 56):
    want[i] = 1
if r != bytes(want):
    sys.exit("stored %s\n  want %s" % (r.hex(), bytes(want).hex()))
PY
# After the return: the first mission done (byte 29), the report's reward
# of 100 and the coin's 25 in the money (bytes 24 to 27), the stock the
# report packed (bytes 41 to 44: the rifle's 300 rounds carried through,
# none fired).
python3 - "$work/save/rms_thornveil.db_1.db" <<'PY' || fail "the saved game"
import sys
r = open(sys.argv[1], "rb").read()
want = bytearray(70)
for i in (1, 4, 8, 9, 29, 56):
    want[i] = 1
want[24:28] = (125).to_bytes(4, "big")
want[41:45] = (300 << 21).to_bytes(4, "big")
if r != bytes(want):
    sys.exit("stored %s\n  want %s" % (r.hex(), bytes(want).hex()))
PY
for f in "${frames[@]}"; do
  name=${f##*:}
  if [ "${CVL_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$work/$name.png" "$goldens/campaign_mission_to_camp_$name.png"
  else
    python3 "$(dirname "$0")/png_equal.py" "$goldens/campaign_mission_to_camp_$name.png" "$work/$name.png" \
      || fail "the $name frame is not its golden"
  fi
done
echo "campaign mission to camp: ok"
