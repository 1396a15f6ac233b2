#!/usr/bin/env bash
# The probe's picture through the whole path (canvas paint, 16-bit screen
# image, 888 conversion, compose, screen) equals the golden: on the first
# frame, after frames that left the context translated and clipped, and after
# the periodic collection of the 201st frame. Releasing '0' then ends the
# program through notifyDestroyed.
source "$(dirname "$0")/lib.bash"
cat > "$work/keys.txt" <<'KEYS'
260 release 0
KEYS
set +e
"$probe" --headless --save-dir "$work/save" --data-dir "$data_dir" --script "$work/keys.txt" --max-frames 400 \
  --dump 1:"$work/first.png" --dump 5:"$work/fifth.png" --dump 250:"$work/collected.png" \
  --dump 300:"$work/late.png" > "$work/log.txt" 2>&1
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code"
for frame in first fifth collected; do
  python3 "$(dirname "$0")/png_equal.py" "$(dirname "$0")/golden/probe_scene.png" "$work/$frame.png" \
    || fail "the $frame frame is not the probe scene"
done
expect_in_order "$work/log.txt" m_screenGraphics startApp "probe: scene painted" "keyReleased 48" "runtime destroyed"
[ ! -e "$work/late.png" ] || fail "the program went on after notifyDestroyed"
echo "probe scene: ok"
