#!/usr/bin/env bash
# The quit dialog in a real window on a virtual X screen: it shows the same
# picture as its dump under the dummy driver, and real key presses and
# pointer clicks answer it.
source "$(dirname "$0")/lib.bash"
dialog=${QUIT_DIALOG_PROBE:-$(dirname "$game")/../tests/quit_dialog_probe}
needs_tools "quit dialog window" xvfb-run xwd xdotool
suppress_leaks_of libX11

# The picture it paints, through the dummy driver.
SDL_VIDEODRIVER=dummy "$dialog" --dump "$work/dummy.png" --exit-after-paint > "$work/dummy.txt" \
  || fail "the dialog did not paint headless: $(cat "$work/dummy.txt")"
python3 "$(dirname "$0")/png_equal.py" "$(dirname "$0")/golden/quit_dialog.png" "$work/dummy.png" \
  || fail "the dialog does not look as it should"

cat > "$work/session.sh" <<'EOS'
#!/usr/bin/env bash
# Runs inside the virtual screen: the dialog answered twice, once with keys
# (with a screenshot first) and once with the pointer.
dialog=$1 work=$2
source "$E2E_DIR/window_session.bash"
# run NAME ACTIONS...: starts the dialog, waits until it shows, performs the
# xdotool actions and waits for its end.
run() {
  local name=$1; shift
  local log="$work/$name.txt"
  start_showing "$log" '^quit dialog: painted$' 100 env SDL_VIDEO_WINDOW_POS=0,0 "$dialog"
  sleep 0.5
  [ "$name" = keys ] && xwd -root -silent -out "$work/screen.xwd"
  # The pointer over the window gives it the keyboard (no window manager).
  xdotool mousemove 160 160
  sleep 0.2
  for action in "$@"; do
    eval "xdotool $action"
    sleep 0.2
  done
  # It must close by itself: a quit event would close it too, with No.
  for _ in $(seq 50); do kill -0 $pid 2> /dev/null || break; sleep 0.1; done
  kill -KILL $pid 2> /dev/null
  wait $pid
  echo "exit $?" >> "$log"
}
# Up selects Yes, F1 closes.
run keys "key Up" "key F1"
# Yes once, then No twice: the second release on the same row closes.
run pointer "mousemove 160 168" "click 1" "mousemove 160 200" "click 1" "click 1"
EOS
in_window 90 "$work/session.sh" "$dialog" "$work" \
  || fail "the session failed: $(cat "$work"/*.txt 2>/dev/null)"
for name in keys pointer; do
  grep -q '^quit dialog: painted$' "$work/$name.txt" || fail "$name: the dialog never showed: $(cat "$work/$name.txt")"
  grep -qx 'exit 0' "$work/$name.txt" || fail "$name: the dialog did not end with 0: $(cat "$work/$name.txt")"
done
grep -qx 'quit dialog: answer 1' "$work/keys.txt" || fail "keys: $(cat "$work/keys.txt")"
grep -qx 'quit dialog: answer 0' "$work/pointer.txt" || fail "pointer: $(cat "$work/pointer.txt")"
window_shows "$(dirname "$0")/golden/quit_dialog.png" || fail "the window does not show the dialog"
echo "quit dialog window: ok"
