#!/usr/bin/env bash
# The framework probe in a real window on a virtual X screen with SDL's real
# audio path: the ALSA driver on ALSA's null device, which takes the sound
# where a machine has no sound card. It loads the game's sound pack, starts
# the menu music and a shot over it, and logs no sound error; its sound files
# are gone when it ends.
source "$(dirname "$0")/lib.bash"
if ! command -v xvfb-run > /dev/null; then
  echo "frame sound window: SKIPPED (needs xvfb-run: apt-get install xvfb)"
  exit 0
fi
# libX11 and libasound keep a few strings of their set-up to the end: not ours.
printf 'leak:libX11.so\nleak:libasound.so\n' > "$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$work/run"
cat > "$work/session.sh" <<'EOS'
#!/usr/bin/env bash
# Runs inside the virtual screen: the probe until the shot has played, then
# the close.
probe=$1 work=$2 data_dir=$3
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
for attempt in $(seq 5); do
  XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=alsa AUDIODEV=null \
    "$probe" --save-dir "$work/save" --data-dir "$data_dir" > "$work/log.txt" 2>&1 &
  pid=$!
  for _ in $(seq 200); do
    grep -q '^probe: sound 11 started$' "$work/log.txt" && break 2
    kill -0 $pid 2> /dev/null || break
    sleep 0.1
  done
  kill -TERM $pid 2> /dev/null
  wait $pid
  sleep 0.5
done
sleep 1  # the shot plays out over the music
kill -TERM $pid
wait $pid
echo "probe exit $?" >> "$work/log.txt"
EOS
timeout 90 xvfb-run -a -s "-screen 0 640x480x24" bash "$work/session.sh" "$frame_probe" "$work" "$data_dir" \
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
