#!/usr/bin/env bash
# Level 1's checkpoint on the real binary: the player walks from its start
# up the road through the checkpoint zone at the bridge's foot (its notice
# shows), is killed through the script's test hook, and the level restarts
# with the player at the checkpoint's place on the bridge, whole again (a
# later hit of 10 leaves 90). The frames at the checkpoint, while dying and
# after the restart against their goldens; CVL_UPDATE_GOLDENS=1 writes them
# instead (look at them first).
source "$(dirname "$0")/lib.bash"
keys="$(dirname "$0")/keys/level1_checkpoint.keys"
goldens="$(dirname "$0")/golden"
frames=(434:taken 490:dying 730:restarted)
dumps=()
for f in "${frames[@]}"; do dumps+=(--dump "${f%%:*}:$work/${f##*:}.png"); done
set +e
timeout 600 "$game" --headless --trace --save-dir "$work/save" --script "$keys" --max-frames 760 \
  "${dumps[@]}" > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
expect_in_order "$work/log.txt" "state 4 -> 17 at frame 370" "test-damage 100: health 0" "sound 2 plays" \
  "test-damage 10: health 90" "runtime destroyed"
for f in "${frames[@]}"; do
  name=${f##*:}
  if [ "${CVL_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$work/$name.png" "$goldens/level1_checkpoint_$name.png"
  else
    python3 "$(dirname "$0")/png_equal.py" "$goldens/level1_checkpoint_$name.png" "$work/$name.png" \
      || fail "the $name frame is not its golden"
  fi
done
echo "level 1 checkpoint: ok"
