#!/usr/bin/env bash
# Level 0's mine on the real binary: the player walks from its start west
# and then north onto the mine between the mud patches; it goes off as the
# player reaches it (the blast's sound in the frame the player's box meets
# it), the blast takes half the player's health scaled by the middle
# difficulty (100 - 60 = 40), and a scorch stays where the mine lay. The
# frames of the blast, its burst and the scorch against their goldens;
# CVL_UPDATE_GOLDENS=1 writes them instead (look at them first).
source "$(dirname "$0")/lib.bash"
keys="$(dirname "$0")/keys/level0_mine.keys"
goldens="$(dirname "$0")/golden"
frames=(385:blast 390:burst 436:scorch)
dumps=()
for f in "${frames[@]}"; do dumps+=(--dump "${f%%:*}:$work/${f##*:}.png"); done
set +e
timeout 600 "$game" --headless --trace --save-dir "$work/save" --script "$keys" --max-frames 440 \
  "${dumps[@]}" > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
expect_in_order "$work/log.txt" "state 4 -> 17 at frame 340" "sound 13 plays" "test-damage 0: health 40" \
  "runtime destroyed"
# The blast's sound comes in the world tick of frame 384, once.
[ "$(grep -c '^sound 13 plays$' "$work/log.txt")" = 1 ] || fail "the blast sounded more than once"
grep -B1 '^sound 13 plays$' "$work/log.txt" | head -1 | grep -q ' at frame 383$' \
  || fail "the mine did not go off in frame 384"
for f in "${frames[@]}"; do
  name=${f##*:}
  if [ "${CVL_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$work/$name.png" "$goldens/level0_mine_$name.png"
  else
    python3 "$(dirname "$0")/png_equal.py" "$goldens/level0_mine_$name.png" "$work/$name.png" \
      || fail "the $name frame is not its golden"
  fi
done
echo "level 0 mine: ok"
