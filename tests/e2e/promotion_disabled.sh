#!/usr/bin/env bash
# Without its pack, or with a damaged catalogue, the promotion module stays
# off with its log line, and the main menu goes on without its entry: down
# from new game passes the disabled mission select straight to the options.
source "$(dirname "$0")/lib.bash"
archive="$data_dir/data.bar"
# The archive with its "promo" entry renamed, or with the catalogue's count
# of setup strings (bytes 2-3 of the catalogue, after the pack's twelve
# offsets) made larger than the entry.
python3 - "$archive" "$work" <<'PY'
import os, struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
count, = struct.unpack(">h", data[:2])
at, entries = 2, {}
for _ in range(count):
    n, = struct.unpack(">H", data[at:at + 2])
    name = bytes(data[at + 2:at + 2 + n])
    offset, size = struct.unpack(">ii", data[at + 2 + n:at + 10 + n])
    entries[name] = (at + 2, offset)
    at += 10 + n
name_at, pack = entries[b"promo"]
cases = {"missing": (name_at, b"prumo"), "damaged": (pack + 2 + 4 * 12 + 2, b"\xff\xff")}
for case, (where, bytes_) in cases.items():
    changed = bytearray(data)
    changed[where:where + len(bytes_)] = bytes_
    os.makedirs(os.path.join(sys.argv[2], case))
    open(os.path.join(sys.argv[2], case, "data.bar"), "wb").write(changed)
PY
printf '265 tap return\n268 tap return\n272 tap down\n275 tap return\n' > "$work/keys"
for case in "missing|promo: no promotion pack, the promotion is off" \
            "damaged|promo: the promotion catalogue is damaged, the promotion is off"; do
  name=${case%%|*}
  mkdir -p "$work/save_$name"
  set +e
  timeout 60 "$game" --headless --trace --data-dir "$work/$name" --save-dir "$work/save_$name" \
    --script "$work/keys" --max-frames 290 > "$work/log_$name.txt" 2> "$work/err_$name.txt"
  code=$?
  set -e
  [ $code -eq 0 ] || fail "$name: exit code $code: $(cat "$work/err_$name.txt")"
  [ "$(grep '^promo:' "$work/log_$name.txt")" = "${case#*|}" ] \
    || fail "$name: the module logged: $(grep '^promo:' "$work/log_$name.txt")"
  expect_in_order "$work/log_$name.txt" startApp "${case#*|}" "state 3 -> 6 at frame 269" \
    "state 6 -> 8 at frame 276" "runtime destroyed"
  grep -q -- '-> 24 ' "$work/log_$name.txt" && fail "$name: the promotion screen opened"
  [ ! -e "$work/save_$name/rms_vexo.db" ] || fail "$name: the promotion's store was made"
done
echo "promotion disabled: ok"
