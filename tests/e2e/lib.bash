# Helpers for the end-to-end scripts: $1 is the game binary, $2 a work folder.
set -euo pipefail
game=$1
work=$2
# The probe program (the shell and the application model with a MIDlet that
# logs every call and draws a known picture) and the data beside the game.
probe=${PROBE_APP:-$(dirname "$game")/../tests/probe_app}
# The framework probe: a canvas built on the framework, logging every frame.
frame_probe=${FRAME_PROBE_APP:-$(dirname "$game")/../tests/frame_probe_app}
data_dir=$(dirname "$game")
rm -rf "$work"
mkdir -p "$work/save"

fail() { echo "FAIL: $*" >&2; exit 1; }

# expect_in_order LOG LINE... : the lines appear in the log in this order.
expect_in_order() {
  local log=$1; shift
  python3 - "$log" "$@" <<'PY'
import sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
at = 0
for want in sys.argv[2:]:
    while at < len(lines) and lines[at] != want:
        at += 1
    if at == len(lines):
        print("missing, in order: %r\n--- log ---\n%s" % (want, "\n".join(lines)), file=sys.stderr)
        sys.exit(1)
    at += 1
PY
}

# ------------------------------------------------------------ headless play
# A play script runs the real binary on its key script and checks the run:
# its state changes, its log while playing, its saved game and its frames.
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# run_game NAME SAVE KEYS FRAMES ARG... : plays KEYS headless for FRAMES
# frames with the trace on, the saved games in the folder SAVE, the output in
# $work/NAME.txt and the errors in $work/NAME.err. A run is ended as hung
# after E2E_HANG_GUARD seconds (600); a script that plays several levels
# sets more.
run_game() {
  local name=$1 save=$2 keys=$3 frames=$4 code; shift 4
  mkdir -p "$save"
  set +e
  timeout "${E2E_HANG_GUARD:-600}" "$game" --headless --trace --save-dir "$save" --script "$keys" --max-frames "$frames" "$@" \
    > "$work/$name.txt" 2> "$work/$name.err"
  code=$?
  set -e
  [ $code -eq 0 ] || fail "$name: exit code $code: $(cat "$work/$name.err")"
}

# play_keys KEYS FRAMES FRAME:NAME... : the script's own run, "play": its log
# in $work/play.txt, its saved game in $work/save, frame FRAME written to
# $work/NAME.png.
play_keys() {
  local keys=$1 frames=$2 dumps=() f; shift 2
  for f in "$@"; do dumps+=(--dump "${f%%:*}:$work/${f##*:}.png"); done
  run_game play "$work/save" "$keys" "$frames" "${dumps[@]}"
}

# states_are WAY LINE... : the play's state changes are these lines, all and
# in this order.
states_are() {
  local way=$1 got; shift
  got=$(grep '^state ' "$work/play.txt" || true)
  [ "$got" = "$(printf '%s\n' "$@")" ] || fail "$way went otherwise: $got"
}

# play_log_is START LINE... : after the line START the play logs these lines
# and nothing else but the world's hashes and the state changes (states_are
# checks those).
play_log_is() {
  python3 - "$work/play.txt" "$@" <<'PY' || fail "the play's log"
import sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
start, want = sys.argv[2], sys.argv[3:]
if start not in lines:
    sys.exit("no line %r" % start)
rest = lines[lines.index(start) + 1:]
rest = [l for l in rest if not l.startswith("world ") and not l.startswith("state ")]
if rest != want:
    sys.exit("while playing: %r\n   want: %r" % (rest, want))
PY
}

# write_saved_game BYTE... : the play starts from this saved game.
write_saved_game() { write_saved_game_in "$work/save" "$@"; }

# write_saved_game_in SAVE BYTE... : the same into the folder SAVE, for a
# run of run_game's own.
write_saved_game_in() {
  local save=$1; shift
  mkdir -p "$save"
  python3 "$e2e_dir/saved_game.py" write "$save" "$@" || fail "cannot write the saved game"
}

# saved_game_is BYTE... : the play's saved game is the record of these bytes
# (saved_game.py tells how they are written).
saved_game_is() { saved_game_in_is "$work/save" "the saved game" "$@"; }

# saved_game_in_is SAVE WHAT BYTE... : the same for the folder SAVE, WHAT
# naming that saved game in the failure.
saved_game_in_is() {
  local save=$1 what=$2; shift 2
  python3 "$e2e_dir/saved_game.py" check "$save" "$@" || fail "$what"
}

# frames_are_goldens PREFIX FRAME:NAME... : each frame the play wrote equals
# its golden, golden/PREFIX_NAME.png. CVL_UPDATE_GOLDENS=1 writes the goldens
# instead (look at them before committing them).
frames_are_goldens() {
  local prefix=$1 f name; shift
  for f in "$@"; do
    name=${f##*:}
    if [ "${CVL_UPDATE_GOLDENS:-}" = 1 ]; then
      cp "$work/$name.png" "$e2e_dir/golden/${prefix}_$name.png"
    else
      python3 "$e2e_dir/png_equal.py" "$e2e_dir/golden/${prefix}_$name.png" "$work/$name.png" \
        || fail "the $name frame is not its golden"
    fi
  done
}

# worlds_part_at FRAME NAME LEAST WHAT : the run NAME's world hashes (at
# least LEAST of them) are the play's up to FRAME and part from it there,
# WHAT being what the two runs differ in.
worlds_part_at() {
  local frame=$1 name=$2 least=$3 what=$4 parted
  parted=$(python3 "$e2e_dir/world_hashes.py" "$work/play.txt" "$work/$name.txt" "$least" 2>&1) \
    && fail "$what changed nothing"
  case "$parted" in
    "first differing frame $frame: "*) ;;
    *) fail "$what: the runs part otherwise: $parted" ;;
  esac
}

# ------------------------------------------------------------ real windows
# The window tests run their program on a virtual X screen: a session script
# runs inside it and sources window_session.bash for its own helpers.

# needs_tools TEST TOOL... : ends the test as skipped when a tool is missing.
needs_tools() {
  local name=$1 tool; shift
  local -A package=([xvfb-run]=xvfb [xwd]=x11-apps [xdotool]=xdotool)
  for tool in "$@"; do
    if ! command -v "$tool" > /dev/null; then
      local packages=() t
      for t in "$@"; do packages+=("${package[$t]:-$t}"); done
      echo "$name: SKIPPED (needs $*: apt-get install ${packages[*]})"
      exit 0
    fi
  done
}

# suppress_leaks_of LIBRARY... : the X and sound libraries keep a few strings
# of their set-up to the end; they are not ours.
suppress_leaks_of() {
  local lib
  : > "$work/lsan.supp"
  for lib in "$@"; do echo "leak:$lib.so" >> "$work/lsan.supp"; done
  export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

# in_window SECONDS SESSION ARG... : runs the session script on a virtual
# screen larger than the window.
in_window() {
  local seconds=$1; shift
  E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd) \
    timeout "$seconds" xvfb-run -a -s "-screen 0 640x480x24" bash "$@"
}

# window_shows GOLDEN : the screenshot's 320x320 window area equals GOLDEN.
window_shows() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/xwd_to_png.py" "$work/screen.xwd" "$work/window.png" 0 0 320 320 \
    || fail "cannot read the screenshot"
  python3 "$(dirname "${BASH_SOURCE[0]}")/png_equal.py" "$1" "$work/window.png"
}

# ------------------------------------------------------------ boot runs
# boot_answering_splash SECONDS : boots headless with the trace on for 280
# frames, the saved games in $work/save, answering no to the sound question
# and then firing on the splash; the log in $work/log.txt, the errors in
# $work/err.txt, SECONDS the guard against a hang.
boot_answering_splash() {
  local seconds=$1 code
  printf '265 tap return\n268 tap return\n' > "$work/keys"
  set +e
  timeout "$seconds" "$game" --headless --trace --save-dir "$work/save" --script "$work/keys" --max-frames 280 \
    > "$work/log.txt" 2> "$work/err.txt"
  code=$?
  set -e
  [ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
}
