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
