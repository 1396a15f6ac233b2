#!/usr/bin/env bash
# A second start while the first runs logs and exits 0 without building anything.
source "$(dirname "$0")/lib.bash"
"$game" --headless --save-dir "$work/save" > "$work/first.txt" 2>&1 &
first=$!
for _ in $(seq 100); do
  grep -q '^startApp$' "$work/first.txt" && break
  sleep 0.1
done
grep -q '^startApp$' "$work/first.txt" || { kill $first; fail "first instance did not start"; }
set +e
timeout 20 "$game" --headless --save-dir "$work/save" > "$work/second.txt" 2>&1
code=$?
set -e
[ $code -eq 0 ] || { kill $first; fail "second instance exit code $code"; }
grep -qx 'Thornveil is already running' "$work/second.txt" || { kill $first; fail "no log line"; }
grep -q startApp "$work/second.txt" && { kill $first; fail "second instance started the game"; }
kill -TERM $first
set +e
wait $first
code=$?
set -e
[ $code -eq 0 ] || fail "first instance exit code $code after SIGTERM"
expect_in_order "$work/first.txt" startApp "runtime destroyed"
echo "single instance: ok"
