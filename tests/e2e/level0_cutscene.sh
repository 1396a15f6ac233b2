#!/usr/bin/env bash
# Level 0's cutscene on the real binary: the player steps off the road onto
# the path to the building's door, the view glides west to the patrol's
# grass, rests, comes back to the door while a guard walks toward the road
# and back, and play goes on. Its start and end in the trace; the player
# held while it plays (arrows pressed then change no world hash) and
# walking again after it (the arrows after it part the world at their
# first frame); the frames on the patrol and at the door against their
# goldens. CVL_UPDATE_GOLDENS=1 writes the goldens instead (look at them
# before committing them).
source "$(dirname "$0")/lib.bash"
keys="$(dirname "$0")/keys/level0_cutscene.keys"
goldens="$(dirname "$0")/golden"
frames=(450:patrol 505:door)
dumps=()
for f in "${frames[@]}"; do dumps+=(--dump "${f%%:*}:$work/${f##*:}.png"); done
run() {  # run NAME KEYS [ARGS...]
  local name=$1 script=$2; shift 2
  mkdir -p "$work/save-$name"
  set +e
  timeout 600 "$game" --headless --trace --save-dir "$work/save-$name" --script "$script" --max-frames 600 "$@" \
    > "$work/$name.txt" 2> "$work/$name-err.txt"
  local code=$?
  set -e
  [ $code -eq 0 ] || fail "$name: exit code $code: $(cat "$work/$name-err.txt")"
}
run play "$keys" "${dumps[@]}"
expect_in_order "$work/play.txt" "state 4 -> 17 at frame 340" "cutscene 1 at frame 415" \
  "cutscene 1 ends at frame 547" "runtime destroyed"
# Arrows while the scene plays: the held player does not move.
{ cat "$keys"; printf '440 press right\n520 release right\n'; } | sort -n -s -k1,1 > "$work/held.keys"
run held "$work/held.keys"
python3 "$(dirname "$0")/world_hashes.py" "$work/play.txt" "$work/held.txt" 200 \
  || fail "arrows during the cutscene moved the world"
# After it the player walks again.
awk '!($1 >= 560)' "$keys" > "$work/still.keys"
run still "$work/still.keys"
parted=$(python3 "$(dirname "$0")/world_hashes.py" "$work/play.txt" "$work/still.txt" 200 2>&1) \
  && fail "the walk after the cutscene changed nothing"
case "$parted" in
  "first differing frame 560: "*) ;;
  *) fail "walking after the cutscene and standing part otherwise: $parted" ;;
esac
for f in "${frames[@]}"; do
  name=${f##*:}
  if [ "${CVL_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$work/$name.png" "$goldens/level0_cutscene_$name.png"
  else
    python3 "$(dirname "$0")/png_equal.py" "$goldens/level0_cutscene_$name.png" "$work/$name.png" \
      || fail "the $name frame is not its golden"
  fi
done
echo "level 0 cutscene: ok"
