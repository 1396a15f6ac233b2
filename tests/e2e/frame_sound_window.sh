#!/usr/bin/env bash
# The framework probe in a real window on a virtual X screen with SDL's real
# audio path: the ALSA driver on ALSA's null device, which takes the sound
# where a machine has no sound card. It loads the game's sound pack, starts
# the menu music and a shot over it, and logs no sound error; its sound files
# are gone when it ends.
source "$(dirname "$0")/lib.bash"
needs_tools "frame sound window" xvfb-run
suppress_leaks_of libX11 libasound
mkdir -p "$work/run"
cat > "$work/session.sh" <<'EOS'
#!/usr/bin/env bash
# Runs inside the virtual screen: the probe until the shot has played, then
# the close.
probe=$1 work=$2 data_dir=$3
source "$E2E_DIR/window_session.bash"
start_showing "$work/log.txt" '^probe: sound 11 started$' 200 \
  env XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=alsa AUDIODEV=null \
  "$probe" --save-dir "$work/save" --data-dir "$data_dir"
sleep 1  # the shot plays out over the music
stop_and_log "$work/log.txt" probe
EOS
in_window 90 "$work/session.sh" "$frame_probe" "$work" "$data_dir" \
  || fail "the session failed: $(cat "$work/log.txt" 2>/dev/null)"
expect_in_order "$work/log.txt" "canvas initialised" "probe: sound 0 started" "probe: sound 11 started" \
  "probe exit 0"
# Every line the sound path logs when something is wrong.
if grep -E -e '^no sound device' -e '^cannot play' -e '^sound [0-9]+: ' -e '^sound files: ' \
    -e '^no folder for sound files' -e '^SoundSimple::' -e 'ALSA lib' "$work/log.txt"; then
  fail "a sound error was logged"
fi
[ -z "$(ls -A "$work/run")" ] || fail "sound files left behind: $(ls -A "$work/run")"
echo "frame sound window: ok"
