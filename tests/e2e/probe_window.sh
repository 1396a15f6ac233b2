#!/usr/bin/env bash
# The probe in a real window on a virtual X screen: a screenshot of the
# window's 320x320 area shows the same picture as the golden frame dump.
source "$(dirname "$0")/lib.bash"
needs_tools "probe window" xvfb-run xwd
suppress_leaks_of libX11
cat > "$work/session.sh" <<'EOS'
#!/usr/bin/env bash
# Runs inside the virtual screen: the probe, one screenshot, the close.
probe=$1 work=$2 data_dir=$3
source "$E2E_DIR/window_session.bash"
start_showing "$work/log.txt" '^probe: scene painted$' 100 \
  env SDL_VIDEO_WINDOW_POS=0,0 "$probe" --save-dir "$work/save" --data-dir "$data_dir"
sleep 1  # some frames later the window surely shows the picture
xwd -root -silent -out "$work/screen.xwd"
stop_and_log "$work/log.txt" probe
EOS
in_window 60 "$work/session.sh" "$probe" "$work" "$data_dir" \
  || fail "the session failed: $(cat "$work/log.txt" 2>/dev/null)"
grep -q '^probe: scene painted$' "$work/log.txt" || fail "the probe never painted: $(cat "$work/log.txt")"
grep -qx 'probe exit 0' "$work/log.txt" || fail "the probe did not end with 0: $(tail -3 "$work/log.txt")"
window_shows "$(dirname "$0")/golden/probe_scene.png" || fail "the window does not show the probe scene"
echo "probe window: ok"
