#!/usr/bin/env bash
# Focus loss pauses, focus gain and expose resume; the window close quits.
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
"$game" --headless --save-dir "$work/save" --script "$work/keys.txt" > "$work/log.txt" 2>&1
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code"
expect_in_order "$work/log.txt" "new MemoryManagers" "new ObjectManager" "new StaticClass" init \
  startApp pauseApp startApp pauseApp startApp \
  "keyPressed 2001" "keyReleased 55" "runtime destroyed"
[ "$(grep -c -E '^(pauseApp|startApp)$' "$work/log.txt")" -eq 5 ] || fail "unexpected pause/resume"
echo "pause and resume: ok"
