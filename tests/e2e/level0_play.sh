#!/usr/bin/env bash
# Level 0 played on the real binary from a first start: the way through the
# menus into play, the world ticking every frame of play (its hash traced),
# the player hurt through the damage routine by the script's test hook
# (level 0 has no hazard in reach): 30, then 30 again within the five-frame
# cooldown, which does nothing, then 25; a clean log while playing; the
# arrow keys walking the player (against the same play without them); and
# the screen at frame 600 against its golden. CVL_UPDATE_GOLDENS=1 writes the
# golden instead (look at it before committing it). A level starts black
# until its opening script lifts the black: level 0's start zone fires on
# the first frame of play, so the golden shows the player at its start.
source "$(dirname "$0")/lib.bash"
keys="$(dirname "$0")/keys/level0_play.keys"
golden="$(dirname "$0")/golden/level0_play_600.png"
set +e
timeout 600 "$game" --headless --trace --save-dir "$work/save" --script "$keys" --max-frames 660 \
  --dump 600:"$work/f600.png" > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
want=("state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261"
  "state 3 -> 6 at frame 269" "state 6 -> 14 at frame 273" "state 14 -> 4 at frame 277"
  "state 4 -> 17 at frame 340")
got=$(grep '^state ' "$work/log.txt")
[ "$got" = "$(printf '%s\n' "${want[@]}")" ] || fail "the way into play went otherwise: $got"
# Everything logged while playing, the world's hashes aside.
python3 - "$work/log.txt" <<'PY' || fail "the play's log"
import re, sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
start = lines.index("state 4 -> 17 at frame 340")
frames = [int(m.group(1)) for m in (re.match(r"^world [0-9a-f]{16} at frame (\d+)$", l) for l in lines) if m]
if frames != list(range(341, 660)):
    sys.exit("world lines for frames %s..%s (%d), not 341..659" % (frames[:1], frames[-1:], len(frames)))
rest = [l for l in lines[start + 1:] if not l.startswith("world ")]
want = ["test-damage 30: health 70", "test-damage 30: health 70", "test-damage 25: health 45",
        "runtime destroyed"]
if rest != want:
    sys.exit("while playing: %r" % rest)
PY
# The arrows walk the player: the same play with the arrows of play left
# out keeps every world hash up to the first arrow, at frame 350, where the
# player turns to walk, and parts from there.
mkdir -p "$work/save-still"
awk '!($1 > 340 && ($2 == "press" || $2 == "release") && $3 ~ /^(up|down|left|right)$/)' "$keys" > "$work/still.keys"
set +e
timeout 600 "$game" --headless --trace --save-dir "$work/save-still" --script "$work/still.keys" --max-frames 660 \
  > "$work/still.txt" 2> "$work/still-err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "standing still: exit code $code: $(cat "$work/still-err.txt")"
parted=$(python3 "$(dirname "$0")/world_hashes.py" "$work/log.txt" "$work/still.txt" 300 2>&1) && fail "the arrows changed nothing"
case "$parted" in
  "first differing frame 350: "*) ;;
  *) fail "walking and standing still part otherwise: $parted" ;;
esac
if [ "${CVL_UPDATE_GOLDENS:-}" = 1 ]; then
  cp "$work/f600.png" "$golden"
else
  python3 "$(dirname "$0")/png_equal.py" "$golden" "$work/f600.png" || fail "frame 600 is not the golden"
fi
echo "level 0 play: ok"
