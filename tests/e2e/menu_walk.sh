#!/usr/bin/env bash
# The menus as a player walks them, in four starts of the game on one save
# folder: each run's state changes (--trace) are compared whole, its screens
# with their goldens, and the saved game's 70 bytes on disk after it.
#   1. a first start: no sound, then sound on from options; help, the
#      information pages, and quit through the main menu's question;
#   2. a new game at the hardest difficulty, played, paused, resumed,
#      paused and abandoned back to the main menu, which now offers continue;
#   3. the difficulty changed from options, continue, the pause menu's sound
#      and help, quit through the pause menu's question;
#   4. a hidden sequence that opens mission 0, and mission select.
# Level 0 offers no restart, so the pause menu has none to show.
source "$(dirname "$0")/lib.bash"
goldens=$(dirname "$0")/golden

# play NAME MAX-FRAMES [FRAME:SCREEN ...]: a run with the keys of
# $work/NAME.keys; each SCREEN is dumped at its frame.
play() {
  local name=$1 max=$2 dumps=()
  shift 2
  for d in "$@"; do dumps+=(--dump "${d%%:*}:$work/${d#*:}.png"); done
  set +e
  timeout 600 "$game" --headless --trace --save-dir "$work/save" --script "$work/$name.keys" --max-frames "$max" \
    "${dumps[@]}" > "$work/$name.log" 2> "$work/$name.err"
  local code=$?
  set -e
  [ $code -eq 0 ] || fail "$name: exit code $code: $(cat "$work/$name.err")"
  grep -q '^runtime destroyed$' "$work/$name.log" || fail "$name: the runtime was not torn down"
  # The sounds play through the media path without a complaint.
  if grep -E -e '^no sound device' -e '^cannot play' -e '^sound [0-9]+: ' -e '^sound files: ' -e '^SoundSimple::' \
      "$work/$name.log"; then
    fail "$name: a sound error was logged"
  fi
}

# trace NAME LINE...: the run's state changes and sounds, exactly these.
trace() {
  local name=$1
  shift
  local got
  got=$(grep -E '^(state |sound )' "$work/$name.log")
  [ "$got" = "$(printf '%s\n' "$@")" ] || fail "$name went otherwise:
$got"
}

# screens SCREEN...: each dump equals its golden. CVL_UPDATE_GOLDENS=1
# writes the dumps as the goldens instead (look at them before committing).
screens() {
  for s in "$@"; do
    if [ "${CVL_UPDATE_GOLDENS:-}" = 1 ]; then
      cp "$work/$s.png" "$goldens/menus_$s.png"
      continue
    fi
    python3 "$(dirname "$0")/png_equal.py" "$goldens/menus_$s.png" "$work/$s.png" || fail "screen $s is not its golden"
  done
}

# record NAME [AT=VALUE ...]: the stored record is a fresh one (bytes 4 and
# 9 set) with these bytes.
record() {
  local name=$1
  shift
  python3 - "$work/save/rms_thornveil.db_1.db" "$@" <<'PY' || fail "$name: the saved game"
import sys
r = open(sys.argv[1], "rb").read()
want = bytearray(70)
want[4] = want[9] = 1
for pair in sys.argv[2:]:
    at, value = pair.split("=")
    first, _, last = at.partition("-")
    for i in range(int(first), int(last or first) + 1):
        want[i] = int(value, 0)
if r != bytes(want):
    print("stored %s\n  want %s" % (r.hex(), bytes(want).hex()))
    sys.exit(1)
PY
}

boot=("state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261")

# ------------------------------------------------------------ a first start
cat > "$work/first.keys" <<'KEYS'
265 tap return  # no sound
268 tap return  # the splash
272 tap down    # over the greyed mission select
274 tap down
276 tap return  # options
280 tap return  # sound, its cursor on off
284 tap up
286 tap return  # on: the menu music
290 tap f2      # back to the main menu, its cursor on options
294 tap down
296 tap return  # help
300 tap right
302 tap right   # page 3 of 6
304 tap f2
308 tap down
310 tap return  # information
314 tap right
318 tap f2      # information acts on a key going down
322 tap down
324 tap return  # quit?
328 tap return  # no
332 tap return  # quit?
334 tap up
336 tap return  # yes
KEYS
play first 400 262:splash_question 267:splash_prompt 271:main_menu 279:options 283:sound 303:help 313:information \
  327:quit_question 390:not_reached
trace first "${boot[@]}" "state 3 -> 6 at frame 269" "state 6 -> 8 at frame 277" "state 8 -> 9 at frame 281" \
  "sound 0 plays" "state 9 -> 8 at frame 287" "state 8 -> 6 at frame 291" "state 6 -> 13 at frame 297" \
  "state 13 -> 6 at frame 305" "state 6 -> 18 at frame 311" "state 18 -> 6 at frame 318"
screens splash_question splash_prompt main_menu options sound help information quit_question
[ ! -e "$work/not_reached.png" ] || fail "first: the game went on after the quit question's yes"
record first 1=1

# ------------------------------------------------------- a new game, abandoned
cat > "$work/new.keys" <<'KEYS'
263 tap up      # sound: yes
265 tap return
268 tap return
272 tap return  # new game: no game yet, no question
276 tap down
278 tap return  # the hardest difficulty
340 tap return  # the loaded level
350 tap f2      # pause
356 tap return  # resume
362 tap f2      # pause
366 tap down
368 tap down
370 tap down
372 tap return  # abandon?
376 tap up
378 tap return  # yes
390 tap return  # the way back loaded
KEYS
play new 400 275:difficulty 353:pause 375:abandon_question 395:main_menu_continue
trace new "${boot[@]}" "sound 0 plays" "state 3 -> 6 at frame 269" "state 6 -> 14 at frame 273" \
  "state 14 -> 4 at frame 279" "state 4 -> 17 at frame 340" "state 17 -> 10 at frame 350" \
  "state 10 -> 17 at frame 357" "state 17 -> 10 at frame 362" "state 10 -> 4 at frame 379" "state 4 -> 6 at frame 390" \
  "sound 0 plays"
# Back in the menus the menu music starts again.
screens difficulty pause abandon_question main_menu_continue
# No stock is packed before the level's world holds a player.
record new 1=1 8=3 41-44=0xFF

# -------------------------------------------- difficulty, continue, pause menu
cat > "$work/again.keys" <<'KEYS'
263 tap up
265 tap return
268 tap return
272 tap down    # over new game and the greyed mission select
274 tap down
276 tap down
278 tap return  # options
282 tap down
284 tap return  # difficulty, its cursor on the hardest
288 tap up
290 tap return  # the middle one: saved, and said
294 tap return  # the message closed: options
298 tap f2
302 tap up
304 tap up
306 tap up
308 tap return  # continue
370 tap return
380 tap f2      # pause
384 tap down
386 tap return  # sound over the paused game
390 tap f2
394 tap down
396 tap return  # help over the paused game
400 tap f2
404 tap down
406 tap down
408 tap return  # quit?
412 tap up
414 tap return  # yes
KEYS
play again 440 287:difficulty_change 293:difficulty_message 389:pause_sound 399:pause_help 411:pause_quit \
  430:not_reached
trace again "${boot[@]}" "sound 0 plays" "state 3 -> 6 at frame 269" "state 6 -> 8 at frame 279" \
  "state 8 -> 14 at frame 285" "state 14 -> 8 at frame 295" "state 8 -> 6 at frame 299" "state 6 -> 4 at frame 309" \
  "state 4 -> 17 at frame 370" "state 17 -> 10 at frame 380" "state 10 -> 12 at frame 387" \
  "state 12 -> 10 at frame 391" "state 10 -> 13 at frame 397" "state 13 -> 10 at frame 401"
screens difficulty_change difficulty_message pause_sound pause_help pause_quit
[ ! -e "$work/not_reached.png" ] || fail "again: the game went on after the pause menu's quit"
record again 1=1 8=2 41-44=0xFF

# ------------------------------------------- a hidden sequence, mission select
cat > "$work/missions.keys" <<'KEYS'
263 tap up
265 tap return
268 tap return
272 tap *       # star, pound, left, right, left, right
274 tap 35
276 tap left
278 tap right
280 tap left
282 tap right
286 tap return  # the message closed
290 tap down
292 tap down
294 tap return  # mission select, open now
300 tap right   # mission 2, shown and sealed
306 tap left
310 tap f2
KEYS
play missions 320 285:cheat_message 298:mission_select 304:mission_locked
trace missions "${boot[@]}" "sound 0 plays" "state 3 -> 6 at frame 269" "state 6 -> 7 at frame 295" \
  "state 7 -> 6 at frame 311"
screens cheat_message mission_select mission_locked
record missions 1=1 8=2 41-44=0xFF 56=1
echo "menu walk: ok"
