#!/usr/bin/env bash
# A saved game the game cannot use (a record cut short) is refused with its
# line, the game boots to its menu fresh, and the stored files are left as
# they were: reading never writes, and nothing saves over them.
source "$(dirname "$0")/lib.bash"
python3 - "$work/save" <<'PY'
import struct, sys
folder = sys.argv[1]
open(folder + "/rms_thornveil.db", "wb").write(struct.pack(">iii", 1, 1, 1))
record = bytearray(40)
record[27] = 77
open(folder + "/rms_thornveil.db_1.db", "wb").write(bytes(record))
PY
before=$(cd "$work/save" && sha256sum rms_thornveil.db rms_thornveil.db_1.db)
# The same boot as the boot to the menu, with its guard for the collector
# stress on a busy machine.
boot_answering_splash 300
expect_in_order "$work/log.txt" startApp \
  "saved game not used: the record holds 40 bytes, not 70; a new game starts and the stored game is kept until the next save" \
  "state 1 -> 2 at frame 1" "state 3 -> 6 at frame 269" "runtime destroyed"
after=$(cd "$work/save" && sha256sum rms_thornveil.db rms_thornveil.db_1.db)
[ "$before" = "$after" ] || fail "the stored game was written over"
echo "saved game refused: ok"
