#!/usr/bin/env bash
# Pause and resume of the framework's canvas: focus loss pauses it (no frame
# is painted or shown while paused), focus gain resumes it with one frame at
# once that measures no gap and sees the resume flag; keys held across the
# pause are forgotten, and an expose while running changes nothing.
source "$(dirname "$0")/lib.bash"
cat > "$work/keys.txt" <<'KEYS'
2 focus 1          # swallowed: the first activation after start-up
3 press return
5 focus 0          # pause
9 focus 1          # resume
11 release return  # the key was forgotten at the resume: nothing
12 expose          # not paused: no resume
14 release 0       # quit
KEYS
set +e
"$frame_probe" --headless --save-dir "$work/save" --data-dir "$data_dir" --script "$work/keys.txt" --max-frames 60 \
  --dump 4:"$work/before.png" --dump 7:"$work/paused.png" --dump 9:"$work/resumed.png" > "$work/log.txt" 2>&1
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code"
# The swallowed activation cuts its pass short by the loop's 5 ms wait.
expect_in_order "$work/log.txt" startApp "canvas initialised" \
  "frame 1 t=5 dt=5" \
  "frame 2 t=41 dt=36" \
  "frame 3 t=87 dt=46 keys 5:1" \
  "frame 4 t=128 dt=41 keys 5:2" \
  pauseApp \
  "frame 5 t=188 dt=0 resumed keys 5:3" \
  "frame 6 t=193 dt=5" \
  "frame 7 t=234 dt=41" \
  "frame 8 t=275 dt=41" \
  "frame 9 t=316 dt=41" \
  "frame 10 t=357 dt=41" \
  "runtime destroyed"
[ "$(grep -c '^frame ' "$work/log.txt")" -eq 10 ] || fail "unexpected frames"
[ "$(grep -c 'resumed' "$work/log.txt")" -eq 1 ] || fail "more than one resumed frame"
[ -f "$work/before.png" ] || fail "no frame before the pause"
[ ! -e "$work/paused.png" ] || fail "a frame was shown while paused"
python3 "$(dirname "$0")/png_equal.py" "$(dirname "$0")/golden/frame_resumed.png" "$work/resumed.png" \
  || fail "the frame after the resume is not the golden"
echo "frame pause: ok"
