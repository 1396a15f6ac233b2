#!/usr/bin/env bash
# The test options fail loudly: a script that cannot be read exits 2 with the
# reason, a frame dump that cannot be written exits non-zero after saying so,
# and the usage says what --max-frames 0 means.
source "$(dirname "$0")/lib.bash"

# script_refused SCRIPT REASON: exit 2, the reason on stderr, nothing started.
script_refused() {
  set +e
  timeout 60 "$game" --headless --save-dir "$work/save" --script "$1" --max-frames 5 \
    > "$work/log.txt" 2> "$work/err.txt"
  local code=$?
  set -e
  [ $code -eq 2 ] || fail "script $1: exit code $code"
  grep -qxF "thornveil: cannot read script $1: $2" "$work/err.txt" \
    || fail "script $1: no reason in: $(cat "$work/err.txt")"
  grep -q '^startApp$' "$work/log.txt" && fail "script $1: the game started"
  return 0
}
mkdir "$work/folder"
script_refused "$work/folder" "Is a directory"
script_refused "$work/missing.txt" "No such file or directory"

set +e
timeout 60 "$game" --headless --save-dir "$work/save" --dump 2:"$work/no-such-folder/frame.png" \
  --max-frames 5 > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -ne 0 ] || fail "an unwritten dump exited 0"
grep -qxF "thornveil: a frame dump could not be written" "$work/err.txt" || fail "nothing on stderr"
grep -qxF "frame dump: cannot write $work/no-such-folder/frame.png" "$work/log.txt" \
  || fail "no line for the dump: $(cat "$work/log.txt")"
expect_in_order "$work/log.txt" startApp "runtime destroyed"

"$game" --help > "$work/usage.txt"
grep -qF -- "--max-frames N        quit at frame N (headless; 0, the default: no limit)" "$work/usage.txt" \
  || fail "the usage does not say what --max-frames 0 means"
echo "test options: ok"
