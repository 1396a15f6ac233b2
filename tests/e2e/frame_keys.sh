#!/usr/bin/env bash
# The framework's canvas on the virtual clock: one frame per pass, 41 ms
# apart, and key states that advance once per frame: pressed (1), held
# (counting up), released (negative, then 0), a tap between two frames seen
# only as released, repeated presses ignored, a soft key that acts once
# however long it is held, and unmapped keys sharing game key 0. Frame 5
# shows a pressed, a held and a released key. Releasing '0' quits: the next
# frame step ends the program and paints nothing more.
source "$(dirname "$0")/lib.bash"
cat > "$work/keys.txt" <<'KEYS'
2 press return     # fire, game key 5
3 press return     # a repeated press: ignored
4 press 2          # game key 1 ...
5 release 2        # ... released the next frame
5 press 3          # game key 9
8 press f1         # the left soft key, game key 18
12 release f1
13 release return
14 press a         # unmapped: game key 0 ...
15 press b         # ... which another unmapped key shares
16 release b
17 release a       # already up: nothing
20 release 0       # quit
KEYS
set +e
"$frame_probe" --headless --save-dir "$work/save" --data-dir "$data_dir" --script "$work/keys.txt" --max-frames 60 \
  --dump 5:"$work/keys.png" --dump 21:"$work/after.png" > "$work/log.txt" 2>&1
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code"
expect_in_order "$work/log.txt" startApp "canvas initialised" \
  "frame 1 t=5 dt=5" \
  "frame 2 t=46 dt=41 keys 5:1" \
  "frame 3 t=87 dt=41 keys 5:2" \
  "frame 4 t=128 dt=41 keys 1:1 5:3" \
  "frame 5 t=169 dt=41 keys 1:-2 5:4 9:1" \
  "frame 6 t=210 dt=41 keys 5:5 9:2" \
  "frame 7 t=251 dt=41 keys 5:6 9:3" \
  "frame 8 t=292 dt=41 keys 5:7 9:4 18:1" \
  "frame 9 t=333 dt=41 keys 5:8 9:5 18:-2" \
  "frame 10 t=374 dt=41 keys 5:9 9:6" \
  "frame 11 t=415 dt=41 keys 5:10 9:7" \
  "frame 12 t=456 dt=41 keys 5:11 9:8" \
  "frame 13 t=497 dt=41 keys 5:-12 9:9" \
  "frame 14 t=538 dt=41 keys 0:1 9:10" \
  "frame 15 t=579 dt=41 keys 0:2 9:11" \
  "frame 16 t=620 dt=41 keys 0:-3 9:12" \
  "frame 17 t=661 dt=41 keys 9:13" \
  "frame 18 t=702 dt=41 keys 9:14" \
  "frame 19 t=743 dt=41 keys 9:15" \
  "runtime destroyed"
[ "$(grep -c '^frame ' "$work/log.txt")" -eq 19 ] || fail "a frame was painted after the quit request"
[ ! -e "$work/after.png" ] || fail "the program went on after the quit step"
python3 "$(dirname "$0")/png_equal.py" "$(dirname "$0")/golden/frame_keys.png" "$work/keys.png" \
  || fail "frame 5 is not the key picture"
echo "frame keys: ok"
