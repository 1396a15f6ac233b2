#!/usr/bin/env bash
# Releasing Escape asks the quit question; No returns to the game, which then
# gets the release; Yes ends the program with 0 after the teardown.
source "$(dirname "$0")/lib.bash"
cat > "$work/keys.txt" <<'KEYS'
3 release escape     # the question opens (its frames count too)
5 tap return         # No is preselected
10 release escape
12 tap down          # Yes
14 tap return
KEYS
set +e
"$probe" --headless --save-dir "$work/save" --data-dir "$data_dir" --script "$work/keys.txt" \
  --dump 4:"$work/question.png" --max-frames 200 > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
expect_in_order "$work/log.txt" startApp pauseApp startApp "keyReleased 27" pauseApp \
  "destroyApp 1" "runtime destroyed"
# Yes ended it at once: the release of the second Escape never reached the game.
[ "$(grep -c '^keyReleased 27$' "$work/log.txt")" -eq 1 ] || fail "second release delivered"
python3 "$(dirname "$0")/png_equal.py" "$(dirname "$0")/golden/quit_question.png" "$work/question.png" \
  || fail "the question does not look as it should"
echo "quit question: ok"
