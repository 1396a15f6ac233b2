#!/usr/bin/env bash
# The probe in a real window on a virtual X screen: a screenshot of the
# window's 320x320 area shows the same picture as the golden frame dump.
source "$(dirname "$0")/lib.bash"
if ! command -v xvfb-run > /dev/null || ! command -v xwd > /dev/null; then
  echo "probe window: SKIPPED (needs xvfb-run and xwd: apt-get install xvfb x11-apps)"
  exit 0
fi
# libX11 keeps a few strings of its locale set-up to the end: not ours.
echo "leak:libX11.so" > "$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cat > "$work/session.sh" <<'EOS'
#!/usr/bin/env bash
# Runs inside the virtual screen: the probe, one screenshot, the close.
probe=$1 work=$2 data_dir=$3
# The server may still be coming up: wait for its socket, and start the probe
# again while it cannot reach the display yet.
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
for attempt in $(seq 5); do
  SDL_VIDEO_WINDOW_POS=0,0 "$probe" --save-dir "$work/save" --data-dir "$data_dir" > "$work/log.txt" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    grep -q '^probe: scene painted$' "$work/log.txt" && break 2
    kill -0 $pid 2> /dev/null || break
    sleep 0.1
  done
  kill -TERM $pid 2> /dev/null
  wait $pid
  sleep 0.5
done
sleep 1  # some frames later the window surely shows the picture
xwd -root -silent -out "$work/screen.xwd"
kill -TERM $pid
wait $pid
echo "probe exit $?" >> "$work/log.txt"
EOS
timeout 60 xvfb-run -a -s "-screen 0 640x480x24" bash "$work/session.sh" "$probe" "$work" "$data_dir" \
  || fail "the session failed: $(cat "$work/log.txt" 2>/dev/null)"
grep -q '^probe: scene painted$' "$work/log.txt" || fail "the probe never painted: $(cat "$work/log.txt")"
grep -qx 'probe exit 0' "$work/log.txt" || fail "the probe did not end with 0: $(tail -3 "$work/log.txt")"
python3 "$(dirname "$0")/xwd_to_png.py" "$work/screen.xwd" "$work/window.png" 0 0 320 320 \
  || fail "cannot read the screenshot"
python3 "$(dirname "$0")/png_equal.py" "$(dirname "$0")/golden/probe_scene.png" "$work/window.png" \
  || fail "the window does not show the probe scene"
echo "probe window: ok"
