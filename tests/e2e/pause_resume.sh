#!/usr/bin/env bash
# Focus loss pauses, focus gain and expose resume; the window close quits. A
# paused frame is painted but never shown: no dump is written for it.
source "$(dirname "$0")/lib.bash"
cat > "$work/keys.txt" <<'KEYS'
2 focus 1      # swallowed: the first activation after start-up
4 focus 0
6 focus 1
8 phone
10 expose
12 press a
13 release [1]
15 quit
KEYS
set +e
"$probe" --headless --save-dir "$work/save" --data-dir "$data_dir" --script "$work/keys.txt" \
  --dump 3:"$work/before.png" --dump 5:"$work/paused.png" --dump 7:"$work/resumed.png" > "$work/log.txt" 2>&1
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code"
# "startApp" twice at the start: the shell's line before the call, then the
# MIDlet's own.
expect_in_order "$work/log.txt" "new MemoryManagers" "new ObjectManager" "new StaticClass" init \
  m_screenGraphics startApp startApp "property MIDlet-Name: Thornveil" pauseApp startApp pauseApp startApp \
  "keyPressed 2001" "keyReleased 55" "runtime destroyed"
[ "$(grep -c -E '^(pauseApp|startApp)$' "$work/log.txt")" -eq 6 ] || fail "unexpected pause/resume"
[ -f "$work/before.png" ] || fail "no frame before the pause"
[ ! -e "$work/paused.png" ] || fail "a paused frame was shown"
python3 "$(dirname "$0")/png_equal.py" "$(dirname "$0")/golden/probe_scene.png" "$work/resumed.png" \
  || fail "the resumed frame is not the probe scene"
echo "pause and resume: ok"
