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
keys="$(dirname "$0")/keys/campaign_prologue_to_camp.keys"
goldens="$(dirname "$0")/golden"
frames=(585:report 700:camp)
dumps=()
for f in "${frames[@]}"; do dumps+=(--dump "${f%%:*}:$work/${f##*:}.png"); done
set +e
timeout 1200 "$game" --headless --trace --save-dir "$work/save" --script "$keys" --max-frames 720 \
  "${dumps[@]}" > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
want=("state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261"
  "state 3 -> 6 at frame 269" "state 6 -> 14 at frame 273" "state 14 -> 4 at frame 277"
  "state 4 -> 17 at frame 340" "state 17 -> 23 at frame 573" "state 23 -> 4 at frame 595"
  "state 4 -> 17 at frame 675")
got=$(grep '^state ' "$work/log.txt")
[ "$got" = "$(printf '%s\n' "${want[@]}")" ] || fail "the way to the camp went otherwise: $got"
python3 - "$work/log.txt" <<'PY' || fail "the play's log"
import sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
start = lines.index("state 4 -> 17 at frame 340")
rest = [l for l in lines[start + 1:] if not l.startswith("world ") and not l.startswith("state ")]
if rest != ["sound 16 plays", "sound 16 plays", "cutscene 1 at frame 415", "test-damage 30: health 100",
            "cutscene 1 ends at frame 547", "runtime destroyed"]:
    sys.exit("while playing: %r" % rest)
PY
# After the return: the fresh record (bytes 4 and 9), sound on, difficulty
# 2, the prologue done (byte 56), no money, and the stock the report
# packed (bytes 41 to 44: the rifle's 300 rounds, no grenades, no scope).
python3 - "$work/save/rms_thornveil.db_1.db" <<'PY' || fail "the saved game"
import sys
r = open(sys.argv[1], "rb").read()
want = bytearray(70)
for i in (1, 4, 9, 56):
    want[i] = 1
want[8] = 2
want[41:45] = (300 << 21).to_bytes(4, "big")
if r != bytes(want):
    sys.exit("stored %s\n  want %s" % (r.hex(), bytes(want).hex()))
PY
for f in "${frames[@]}"; do
  name=${f##*:}
  if [ "${CVL_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$work/$name.png" "$goldens/campaign_prologue_to_camp_$name.png"
  else
    python3 "$(dirname "$0")/png_equal.py" "$goldens/campaign_prologue_to_camp_$name.png" "$work/$name.png" \
      || fail "the $name frame is not its golden"
  fi
done
echo "campaign prologue to camp: ok"
