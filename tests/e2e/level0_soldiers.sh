#!/usr/bin/env bash
# Level 0's door guards on the real binary: the player walks from its start
# along the road's north edge and north up to the west door guard. Both
# guards see him come (the first-sight sound, 16, once each); the west one
# strikes him at arm's length, again and again (sound 9 at each strike,
# every 13 frames), each strike of 20 taking 24 at the middle difficulty,
# while the east one fires his rifle (sound 14) from the first sight on and
# misses: two strikes have left him 52 when the test hook reads his health,
# the fifth kills him (the death sound, 2), and the level restarts at its
# checkpoint, out of the guards' sight. The frame of the second strike
# against its golden; CVL_UPDATE_GOLDENS=1 writes it instead (look at it
# first).
source "$(dirname "$0")/lib.bash"
play_keys "$(dirname "$0")/keys/level0_soldiers.keys" 660 548:strike
python3 - "$work/play.txt" <<'PY' || fail "the guards' log"
import re, sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
start = lines.index("state 4 -> 17 at frame 340")
frame, got, shots = 0, [], []
for line in lines[start + 1:]:
    m = re.match(r"^world [0-9a-f]{16} at frame (\d+)$", line)
    if m:
        frame = int(m.group(1))
    elif line == "sound 14 plays":
        shots.append(frame)
    else:
        got.append((frame, line))
want = [(502, "sound 16 plays"), (512, "sound 16 plays"),
        (533, "sound 9 plays"), (546, "sound 9 plays"), (559, "sound 9 plays"),
        (569, "test-damage 0: health 52"),
        (572, "sound 9 plays"), (585, "sound 9 plays"), (586, "sound 2 plays"),
        (659, "runtime destroyed")]
if got != want:
    sys.exit("after frame 340 (the frame before each line): %r" % got)
if not shots or min(shots) <= 512:
    sys.exit("the east guard's rifle: shots in frames %r" % shots[:5])
PY
frames_are_goldens level0_soldiers 548:strike
echo "level 0 soldiers: ok"
