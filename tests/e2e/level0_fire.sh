#!/usr/bin/env bash
# Level 0's rifle on the real binary: from a first start into play, fire
# (the return key) held for twenty frames with no soldier in reach. Each
# frame of fire spends a round at the aim point ahead and sounds its report
# (twenty reports, nothing else logged), the world parts from the same play
# without the fire on the first frame of it, and the HUD at frame 400 shows the rounds left (its golden;
# CVL_UPDATE_GOLDENS=1 writes it instead, look at it before committing it).
source "$(dirname "$0")/lib.bash"
keys="$(dirname "$0")/keys/level0_fire.keys"
golden="$(dirname "$0")/golden/level0_fire_400.png"
run() {  # keys, log, save folder, extra arguments
  mkdir -p "$3"
  set +e
  timeout 600 "$game" --headless --trace --save-dir "$3" --script "$1" --max-frames 420 "${@:4}" \
    > "$2" 2> "$2.err"
  local code=$?
  set -e
  [ $code -eq 0 ] || fail "exit code $code: $(cat "$2.err")"
}
run "$keys" "$work/log.txt" "$work/save" --dump 400:"$work/f400.png"
grep -q '^state 4 -> 17 at frame 340$' "$work/log.txt" || fail "not in play at frame 340"
python3 - "$work/log.txt" <<'PY' || fail "the play's log"
import sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
start = lines.index("state 4 -> 17 at frame 340")
rest = [l for l in lines[start + 1:] if not l.startswith("world ")]
# A report a shot: the rifle's, now and then its echo; nothing else.
shots = [l for l in rest if l in ("sound 11 plays", "sound 21 plays")]
if len(shots) != 20 or rest != shots + ["runtime destroyed"]:
    sys.exit("while playing: %r" % rest)
PY
awk '!($1 > 340 && $3 == "return")' "$keys" > "$work/still.keys"
run "$work/still.keys" "$work/still.txt" "$work/save-still"
parted=$(python3 "$(dirname "$0")/world_hashes.py" "$work/log.txt" "$work/still.txt" 70 2>&1) && fail "the fire changed nothing"
case "$parted" in
  "first differing frame 360: "*) ;;
  *) fail "firing and holding fire part otherwise: $parted" ;;
esac
if [ "${CVL_UPDATE_GOLDENS:-}" = 1 ]; then
  cp "$work/f400.png" "$golden"
else
  python3 "$(dirname "$0")/png_equal.py" "$golden" "$work/f400.png" || fail "frame 400 is not the golden"
fi
echo "level 0 fire: ok"
