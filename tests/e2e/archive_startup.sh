#!/usr/bin/env bash
# The game starts on its built archive (constants and properties loaded,
# classes initialised) and shuts down cleanly; without a sound archive it says
# why and exits 1, without a crash or a hang.
source "$(dirname "$0")/lib.bash"
archive="$(dirname "$game")/data.bar"
[ -f "$archive" ] || fail "no built archive next to $game"
set +e
timeout 60 "$game" --headless --save-dir "$work/save" --max-frames 5 > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
count=$(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(); print(len(d))" "$archive")
expect_in_order "$work/log.txt" "new MemoryManagers" init m_screenGraphics startApp \
  "MIDlet-Name: Thornveil" "runtime destroyed"
grep -q -E '^string constants: [1-9][0-9]*$' "$work/log.txt" || fail "no constants loaded"

start_without() {  # $1: a data folder; the game must refuse to start
  set +e
  timeout 60 "$game" --headless --save-dir "$work/save" --data-dir "$1" --max-frames 5 \
    > "$work/log.txt" 2> "$work/err.txt"
  code=$?
  set -e
  [ $code -eq 1 ] || fail "$2: exit code $code"
  grep -qx 'cannot start: the data archive data.bar is missing or damaged' "$work/log.txt" \
    || fail "$2: no reason logged"
  grep -q 'could not start' "$work/err.txt" || fail "$2: nothing on stderr"
  grep -q '^startApp$' "$work/log.txt" && fail "$2: the game started"
  return 0
}
mkdir -p "$work/empty" "$work/cut" "$work/junk"
start_without "$work/empty" "missing archive"
head -c $((count / 2)) "$archive" > "$work/cut/data.bar"
start_without "$work/cut" "truncated archive"
head -c 3 "$archive" > "$work/junk/data.bar"
start_without "$work/junk" "archive cut inside its index"
echo "archive start-up: ok"
