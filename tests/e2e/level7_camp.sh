#!/usr/bin/env bash
# Level 7, the camp between the missions, on the real binary as a player
# comes back to it: the hidden sequence marks the first mission done, and
# continue loads the camp (not a replay, so the saved game is read). The
# captain speaks by the fire under his name, Bray greets the player at his
# counter, and the old stair under the chapel answers, through its chain of
# conditions on save byte 57, that it is blocked. The camp's road north
# ends the mission through its cutscene, which this build does not play
# yet, so the walk stops at the stair. Checked: the run's state changes, a
# log that holds nothing while playing but the test hook's hit, which the
# hidden sequence of play turns away, the saved game, and the three
# dialogues' frames against their goldens. CVL_UPDATE_GOLDENS=1 writes the
# goldens instead (look at them before committing them).
source "$(dirname "$0")/lib.bash"
keys="$(dirname "$0")/keys/level7_camp.keys"
goldens="$(dirname "$0")/golden"
frames=(358:captain 426:quartermaster 547:stair)
dumps=()
for f in "${frames[@]}"; do dumps+=(--dump "${f%%:*}:$work/${f##*:}.png"); done
set +e
timeout 600 "$game" --headless --trace --save-dir "$work/save" --script "$keys" --max-frames 570 \
  "${dumps[@]}" > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
want=("state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261"
  "state 3 -> 6 at frame 269" "state 6 -> 4 at frame 291" "state 4 -> 17 at frame 356")
got=$(grep '^state ' "$work/log.txt")
[ "$got" = "$(printf '%s\n' "${want[@]}")" ] || fail "the way into the camp went otherwise: $got"
python3 - "$work/log.txt" <<'PY' || fail "the play's log"
import sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
start = lines.index("state 4 -> 17 at frame 356")
rest = [l for l in lines[start + 1:] if not l.startswith("world ")]
if rest != ["test-damage 30: health 100", "runtime destroyed"]:
    sys.exit("while playing: %r" % rest)
PY
# The saved game: the fresh record (bytes 4 and 9), sound on, difficulty 1,
# the full stock, and the first mission done (byte 56); the camp stores
# nothing of its own.
python3 - "$work/save/rms_thornveil.db_1.db" <<'PY' || fail "the saved game"
import sys
r = open(sys.argv[1], "rb").read()
want = bytearray(70)
for i in (1, 4, 8, 9, 56):
    want[i] = 1
want[41:45] = b"\xff\xff\xff\xff"
if r != bytes(want):
    sys.exit("stored %s\n  want %s" % (r.hex(), bytes(want).hex()))
PY
for f in "${frames[@]}"; do
  name=${f##*:}
  if [ "${CVL_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$work/$name.png" "$goldens/level7_camp_$name.png"
  else
    python3 "$(dirname "$0")/png_equal.py" "$goldens/level7_camp_$name.png" "$work/$name.png" \
      || fail "the $name frame is not its golden"
  fi
done
echo "level 7 camp: ok"
