#!/usr/bin/env bash
# The temporary sound files are gone after each way the program ends: the
# program ending itself, Yes to the quit question, the window's close button
# and a start-up that fails. After a kill they stay, until the next start of
# the same save folder removes them.
source "$(dirname "$0")/lib.bash"
run="$work/run"
mkdir -p "$run"
export XDG_RUNTIME_DIR="$run"

# probe_run NAME: runs the probe on the save folder $save (default
# $work/save) with its keys in $work/NAME.keys; the log in $work/NAME.log,
# the exit code in $code.
probe_run() {
  local name=$1
  set +e
  "$probe" --headless --save-dir "${save:-$work/save}" --data-dir "$data_dir" --script "$work/$name.keys" \
    --max-frames 400 > "$work/$name.log" 2> "$work/$name.err"
  code=$?
  set -e
}

# The sound was made in a private folder of the run folder, and nothing is left.
expect_cleaned() {
  local name=$1
  grep -q "^probe: sound started in $run/thornveil-sounds-" "$work/$name.log" || fail "$name: no sound file made"
  ! grep -q -e '^cannot play' -e '^no sound device' "$work/$name.log" || fail "$name: the sound did not play"
  [ -z "$(ls -A "$run")" ] || fail "$name: left behind: $(ls -A "$run")"
}

printf '3 tap 7\n8 release 0\n' > "$work/ended.keys"
probe_run ended
[ $code -eq 0 ] || fail "ended: exit code $code"
expect_in_order "$work/ended.log" "keyReleased 48" "runtime destroyed"
expect_cleaned ended

printf '3 tap 7\n6 release escape\n8 tap down\n10 tap return\n' > "$work/question.keys"
probe_run question
[ $code -eq 0 ] || fail "question: exit code $code"
expect_in_order "$work/question.log" "destroyApp 1" "runtime destroyed"
expect_cleaned question

printf '3 tap 7\n6 quit\n' > "$work/closed.keys"
probe_run closed
[ $code -eq 0 ] || fail "closed: exit code $code"
expect_in_order "$work/closed.log" "keyReleased 55" "runtime destroyed"
expect_cleaned closed

: > "$work/failed.keys"
PROBE_SOUND_THEN_FAIL=1 probe_run failed
[ $code -eq 1 ] || fail "failed start-up: exit code $code"
grep -q 'the game could not start' "$work/failed.err" || fail "failed start-up: no message"
expect_in_order "$work/failed.log" "probe: no MIDlet" "runtime destroyed"
expect_cleaned failed

# Killed while its sound file is on disk.
printf '3 tap 7\n' > "$work/killed.keys"
"$probe" --headless --save-dir "$work/save" --data-dir "$data_dir" --script "$work/killed.keys" \
  --max-frames 100000000 > "$work/killed.log" 2>&1 &
pid=$!
for _ in $(seq 300); do
  compgen -G "$run/thornveil-sounds-*/1.wav" > /dev/null && break
  sleep 0.1
done
{ kill -KILL $pid; wait $pid; } 2> /dev/null || true
left=$(compgen -G "$run/thornveil-sounds-*" || true)
[ -n "$left" ] || fail "killed: no sound file was made"
[ "$(stat -c %a "$left")" = 700 ] || fail "killed: the folder is not private"
[ "$(stat -c %a "$left/1.wav")" = 600 ] || fail "killed: the file is not private"

# Another save folder's start leaves them; the same folder's start removes them.
mkdir -p "$work/other"
printf '3 release 0\n' > "$work/other.keys"
save="$work/other" probe_run other
[ $code -eq 0 ] || fail "other: exit code $code"
[ -d "$left" ] || fail "another save folder's start removed them"
printf '3 tap 7\n8 release 0\n' > "$work/next.keys"
probe_run next
[ $code -eq 0 ] || fail "next: exit code $code"
expect_in_order "$work/next.log" "removed the sound files a stopped run left in $left" "startApp"
expect_cleaned next
echo "media sound files: ok"
