#!/usr/bin/env bash
# Level 5's stream on the real binary: from a first start through mission
# select into Ashen Pass (as level5_play.sh), then north off the road's
# foot with up held, straight at the stream west of the road. The stream is
# too deep to wade: one step short of it the player dives, flies over the
# water and lands beyond it, walking on to the low wall. Checked by the
# run's state changes, a log that holds nothing while playing but the coin
# on the road, and three frames against their goldens: the stream ahead,
# the dive over it, the player beyond it. CVL_UPDATE_GOLDENS=1 writes the
# goldens instead (look at them before committing them).
source "$(dirname "$0")/lib.bash"
keys="$(dirname "$0")/keys/level5_dive.keys"
goldens="$(dirname "$0")/golden"
frames=(440:ahead 452:dive 466:beyond)
dumps=()
for f in "${frames[@]}"; do dumps+=(--dump "${f%%:*}:$work/${f##*:}.png"); done
set +e
timeout 600 "$game" --headless --trace --save-dir "$work/save" --script "$keys" --max-frames 470 \
  "${dumps[@]}" > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
want=("state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261"
  "state 3 -> 6 at frame 269" "state 6 -> 7 at frame 295" "state 7 -> 4 at frame 313"
  "state 4 -> 17 at frame 378")
got=$(grep '^state ' "$work/log.txt")
[ "$got" = "$(printf '%s\n' "${want[@]}")" ] || fail "the way into play went otherwise: $got"
python3 - "$work/log.txt" <<'PY' || fail "the play's log"
import sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
start = lines.index("state 4 -> 17 at frame 378")
rest = [l for l in lines[start + 1:] if not l.startswith("world ")]
if rest != ["sound 17 plays", "runtime destroyed"]:
    sys.exit("while playing: %r" % rest)
PY
for f in "${frames[@]}"; do
  name=${f##*:}
  if [ "${CVL_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$work/$name.png" "$goldens/level5_dive_$name.png"
  else
    python3 "$(dirname "$0")/png_equal.py" "$goldens/level5_dive_$name.png" "$work/$name.png" \
      || fail "the $name frame is not its golden"
  fi
done
echo "level 5 dive: ok"
