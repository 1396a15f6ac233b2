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
keys="$(dirname "$0")/keys/campaign_restart_to_camp.keys"
goldens="$(dirname "$0")/golden"
frames=(591:pause 598:question 750:camp)
python3 - "$work/save" <<'PY'
import struct, sys
folder = sys.argv[1]
open(folder + "/rms_thornveil.db", "wb").write(struct.pack(">iii", 1, 1, 1))
record = bytearray(70)
for i in (1, 4, 8, 9, 56):  # sound on, a fresh record, difficulty 1, the prologue done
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
  "state 17 -> 4 at frame 475" "state 4 -> 17 at frame 545" "state 17 -> 10 at frame 580"
  "state 10 -> 4 at frame 601" "state 4 -> 17 at frame 720")
got=$(grep '^state ' "$work/log.txt")
[ "$got" = "$(printf '%s\n' "${want[@]}")" ] || fail "the way back to the camp went otherwise: $got"
python3 - "$work/log.txt" <<'PY' || fail "the play's log"
import sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
start = lines.index("state 4 -> 17 at frame 338")
rest = [l for l in lines[start + 1:] if not l.startswith("world ") and not l.startswith("state ")]
if rest != ["test-damage 30: health 100", "cutscene 1 at frame 409", "runtime destroyed"]:
    sys.exit("while playing: %r" % rest)
PY
python3 - "$work/save/rms_thornveil.db_1.db" <<'PY' || fail "the saved game"
import sys
r = open(sys.argv[1], "rb").read()
want = bytearray(70)
for i in (1, 4, 8, 9, 56):
    want[i] = 1
want[41:45] = (300 << 21).to_bytes(4, "big")
if r != bytes(want):
    sys.exit("stored %s\n  want %s" % (r.hex(), bytes(want).hex()))
PY
for f in "${frames[@]}"; do
  name=${f##*:}
  if [ "${CVL_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$work/$name.png" "$goldens/campaign_restart_to_camp_$name.png"
  else
    python3 "$(dirname "$0")/png_equal.py" "$goldens/campaign_restart_to_camp_$name.png" "$work/$name.png" \
      || fail "the $name frame is not its golden"
  fi
done
echo "campaign restart to camp: ok"
