#!/usr/bin/env bash
# An exception escaping the framework's game frame ends the program in
# order: the frame's paint finishes, the next frame step releases the keys,
# collects and ends the application, and no further frame is painted.
source "$(dirname "$0")/lib.bash"
cat > "$work/keys.txt" <<'KEYS'
3 press [/]        # '#': the probe's frame throws
KEYS
set +e
"$frame_probe" --headless --save-dir "$work/save" --data-dir "$data_dir" --script "$work/keys.txt" --max-frames 60 \
  --dump 4:"$work/after.png" > "$work/log.txt" 2>&1
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code"
expect_in_order "$work/log.txt" "canvas initialised" "frame 2 t=46 dt=41" "frame 3 t=87 dt=41 keys 17:1" \
  "CvLib: java_lang_RuntimeException escaped the frame: thrown by the frame; the application ends" \
  "runtime destroyed"
[ "$(grep -c '^frame ' "$work/log.txt")" -eq 3 ] || fail "a frame was painted after the exception"
[ ! -e "$work/after.png" ] || fail "the program went on after the exception"
echo "frame exception: ok"
