#!/usr/bin/env bash
# The game starts on its built archive (constants loaded, classes
# initialised, the boot run) and shuts down cleanly; without a sound archive, or
# with too few string constants, it says why and exits 1, without a crash or
# a hang.
source "$(dirname "$0")/lib.bash"
archive="$(dirname "$game")/data.bar"
[ -f "$archive" ] || fail "no built archive next to $game"
set +e
timeout 60 "$game" --headless --trace --save-dir "$work/save" --max-frames 5 > "$work/log.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code: $(cat "$work/err.txt")"
count=$(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(); print(len(d))" "$archive")
# The boot's first frame reads the archive's constants and trigonometry pack.
expect_in_order "$work/log.txt" "new MemoryManagers" init m_screenGraphics startApp \
  "state 1 -> 2 at frame 1" "runtime destroyed"

start_without() {  # $1: a data folder; the game must refuse to start
  set +e
  timeout 60 "$game" --headless --save-dir "$work/save" --data-dir "$1" --max-frames 5 \
    > "$work/log.txt" 2> "$work/err.txt"
  code=$?
  set -e
  [ $code -eq 1 ] || fail "$2: exit code $code"
  grep -qx 'cannot start: the data archive data.bar is missing or damaged' "$work/log.txt" \
    || fail "$2: no reason logged"
  grep -q 'could not start' "$work/err.txt" || fail "$2: nothing on stderr"
  grep -q '^startApp$' "$work/log.txt" && fail "$2: the game started"
  return 0
}
mkdir -p "$work/empty" "$work/cut" "$work/junk"
start_without "$work/empty" "missing archive"
head -c $((count / 2)) "$archive" > "$work/cut/data.bar"
start_without "$work/cut" "truncated archive"
head -c 3 "$archive" > "$work/junk/data.bar"
start_without "$work/junk" "archive cut inside its index"

# String constants that are missing, empty or fewer than the program names
# stop the start, each with its own line, in archives written from the index
# format with one entry.
names="$(dirname "$game")/../generated/string_constant_names.h"
named=$(sed -n 's/^constexpr int32_t kStringConstantCount = \([0-9]*\);$/\1/p' "$names")
[ -n "$named" ] || fail "no constant count in $names"
archive_with() {  # FOLDER ENTRY-NAME HEX
  mkdir -p "$1"
  python3 - "$1/data.bar" "$2" "$3" <<'PY'
import struct, sys
path, name, data = sys.argv[1], sys.argv[2].encode(), bytes.fromhex(sys.argv[3])
index = struct.pack(">hH", 1, len(name)) + name
index += struct.pack(">ii", len(index) + 8, len(data))
open(path, "wb").write(index + data)
PY
}
# Three constants "a", "b", "c": an int32 count, then a u16 length and the bytes of each.
archive_with "$work/short" constants.bin 00000003000161000162000163
archive_with "$work/empty" constants.bin ""
archive_with "$work/none" other.bin 00
for case in "short|hold 3 texts, the program names $named" "empty|are empty" "none|are missing"; do
  folder=${case%%|*}
  line="cannot start: the string constants /constants.bin ${case#*|}"
  set +e
  timeout 60 "$game" --headless --save-dir "$work/save" --data-dir "$work/$folder" --max-frames 5 \
    > "$work/log.txt" 2> "$work/err.txt"
  code=$?
  set -e
  [ $code -eq 1 ] || fail "constants $folder: exit code $code"
  grep -qxF "$line" "$work/log.txt" || fail "constants $folder: no line '$line' in: $(cat "$work/log.txt")"
  grep -q '^startApp$' "$work/log.txt" && fail "constants $folder: the game started"
done
echo "archive start-up: ok"
