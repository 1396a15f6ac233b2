#!/usr/bin/env bash
# A first start played to a mission: yes to sound on the splash (the menu
# music starts), fire to the main menu, new game, the middle difficulty, and
# the load of level 0 confirmed into play. The saved game holds the chosen
# difficulty and no stock yet.
source "$(dirname "$0")/lib.bash"
cat > "$work/keys" <<'KEYS'
263 tap up      # the sound question's first answer: yes
265 tap return
268 tap return  # the splash
272 tap return  # new game
276 tap return  # the difficulty under the cursor: the middle one
340 tap return  # the loaded level
KEYS
set +e
timeout 60 "$game" --headless --trace --save-dir "$work/save" --script "$work/keys" --max-frames 350 \
  > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
want=("state 1 -> 2 at frame 1" "state 2 -> 4 at frame 236" "state 4 -> 3 at frame 261" "sound 0 plays"
  "state 3 -> 6 at frame 269" "state 6 -> 14 at frame 273" "state 14 -> 4 at frame 277"
  "state 4 -> 17 at frame 340")
got=$(grep -E '^(state |sound )' "$work/log.txt")
[ "$got" = "$(printf '%s\n' "${want[@]}")" ] || fail "the run went otherwise: $got"
python3 - "$work/save/rms_thornveil.db_1.db" <<'PY' || fail "the new game's saved game"
import sys
r = open(sys.argv[1], "rb").read()
want = bytearray(70)
want[4] = want[9] = 1
want[8] = 2                          # the middle difficulty
want[41:45] = b"\xff\xff\xff\xff"    # no player yet: no stock packed
sys.exit(0 if r == bytes(want) else print(r.hex()) or 1)
PY
echo "new game to play: ok"
