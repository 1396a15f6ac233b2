#!/usr/bin/env bash
# The game in a real window on a virtual X screen, from its first start to
# the main menu, the splash's sound question answered and the splash left
# with real key presses: a screenshot of the window's 320x320 area shows a
# picture that the headless run, given the same keys, paints at one of the
# main menu's frames; and the headless menu looks as its golden frame.
#
# The golden is the headless run's frame 300; re-capture it with
#   printf '265 tap return\n268 tap return\n' > /tmp/keys && build/release/app/thornveil \
#     --headless --save-dir "$(mktemp -d)" --script /tmp/keys \
#     --dump 300:tests/e2e/golden/main_menu.png --max-frames 301
source "$(dirname "$0")/lib.bash"
needs_tools "main menu window" xvfb-run xwd xdotool
golden_frame=300
# Fire answers the question (no sound, the default), fire again leaves.
printf '265 tap return\n268 tap return\n' > "$work/keys"
menu_line="state 3 -> 6 at frame 269"
# The menu's animations repeat within 25 frames: its first 31 cover them.
first_menu_frame=270
last_kept_frame=300

# The headless run: the golden frame and the menu's frames to compare with.
dumps=()
for f in $(seq $first_menu_frame $last_kept_frame); do dumps+=(--dump "$f:$work/frames/$f.png"); done
mkdir -p "$work/frames" "$work/headless_save"
set +e
timeout 120 "$game" --headless --trace --save-dir "$work/headless_save" --script "$work/keys" "${dumps[@]}" \
  --max-frames $((last_kept_frame + 1)) > "$work/headless.txt" 2>&1
code=$?
set -e
[ $code -eq 0 ] || fail "the headless run ended with $code: $(tail -5 "$work/headless.txt")"
grep -qx "$menu_line" "$work/headless.txt" || fail "the headless run did not reach the main menu: $(grep '^state' "$work/headless.txt")"
python3 "$(dirname "$0")/png_equal.py" "$(dirname "$0")/golden/main_menu.png" "$work/frames/$golden_frame.png" \
  || fail "the main menu does not look as its golden frame"

suppress_leaks_of libX11
cat > "$work/session.sh" <<'EOS'
#!/usr/bin/env bash
# Runs inside the virtual screen: the game to its splash, fire twice, then
# one screenshot of the main menu and the close.
game=$1 work=$2
source "$E2E_DIR/window_session.bash"
# A start that cannot reach the display yet is tried again, each time as a
# first start.
before_start() { rm -rf "$work/save"; mkdir -p "$work/save"; }
# The first load is 9.6 seconds of the game's clock.
start_showing "$work/log.txt" '^state 4 -> 3 at frame ' 400 \
  env SDL_VIDEO_WINDOW_POS=0,0 SDL_AUDIODRIVER=dummy "$game" --trace --save-dir "$work/save"
# The pointer over the window gives it the keyboard (no window manager).
xdotool mousemove 160 160
# Each key held for some frames, as a player's press is.
for _ in 1 2; do
  sleep 0.4
  xdotool keydown Return
  sleep 0.2
  xdotool keyup Return
done
for _ in $(seq 50); do
  grep -q '^state 3 -> 6 at frame ' "$work/log.txt" && break
  sleep 0.1
done
sleep 1  # some frames of the menu later
xwd -root -silent -out "$work/screen.xwd"
stop_and_log "$work/log.txt" game
EOS
in_window 150 "$work/session.sh" "$game" "$work" \
  || fail "the session failed: $(cat "$work/log.txt" 2>/dev/null)"
grep '^state ' "$work/log.txt" | tail -1 | grep -q '^state 3 -> 6 at frame ' \
  || fail "the window did not stay in the main menu: $(cat "$work/log.txt")"
grep -qx 'game exit 0' "$work/log.txt" || fail "the game did not end with 0: $(tail -3 "$work/log.txt")"
python3 "$(dirname "$0")/xwd_to_png.py" "$work/screen.xwd" "$work/window.png" 0 0 320 320 \
  || fail "cannot read the screenshot"
python3 - "$(dirname "$0")" "$work/window.png" "$work/frames" <<'PY' || fail "the window does not show the main menu"
import os
import sys
sys.path.insert(0, sys.argv[1])
from png_equal import read_png
window = read_png(sys.argv[2])
frames = sorted(os.listdir(sys.argv[3]), key=lambda name: int(name.split(".")[0]))
# Frames alike are alike to the byte: each different picture is read once.
seen = set()
for name in frames:
    data = open(os.path.join(sys.argv[3], name), "rb").read()
    if data in seen:
        continue
    seen.add(data)
    if read_png(os.path.join(sys.argv[3], name)) == window:
        sys.exit(0)
print("the screenshot equals none of the headless menu frames %s to %s" % (frames[0], frames[-1]))
sys.exit(1)
PY
echo "main menu window: ok"
