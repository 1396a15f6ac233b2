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
