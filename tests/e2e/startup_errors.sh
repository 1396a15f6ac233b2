#!/usr/bin/env bash
# Bad command lines print the usage; a missing display is a clear message.
source "$(dirname "$0")/lib.bash"
set +e
"$game" --no-such-option > "$work/out.txt" 2> "$work/err.txt"
code=$?
[ $code -eq 2 ] || fail "unknown option: exit $code"
grep -q 'unknown option --no-such-option' "$work/err.txt" || fail "no reason given"
grep -q '^usage: thornveil' "$work/err.txt" || fail "no usage"
"$game" --max-frames > /dev/null 2> "$work/err.txt"
[ $? -eq 2 ] || fail "missing value accepted"
SDL_VIDEODRIVER=no-such-driver DISPLAY= "$game" --save-dir "$work/save" > "$work/out.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 1 ] || fail "missing display: exit $code"
grep -q 'cannot start the display' "$work/err.txt" || fail "missing display: no message"
echo "startup errors: ok"
