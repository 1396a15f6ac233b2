#!/usr/bin/env bash
# platformRequest with the descriptor's link: an opener that starts gets the
# address as its one argument and the program ends with 0 after the teardown;
# an opener that cannot start leaves the program running.
source "$(dirname "$0")/lib.bash"
cat > "$work/opener.sh" <<EOS
#!/bin/sh
printf '%s\n' "\$#" "\$1" > "$work/opened.tmp"
mv "$work/opened.tmp" "$work/opened.txt"
EOS
chmod +x "$work/opener.sh"
cat > "$work/keys.txt" <<'KEYS'
5 release 9
KEYS
set +e
THORNVEIL_BROWSER="$work/opener.sh" "$probe" --headless --save-dir "$work/save" --data-dir "$data_dir" \
  --script "$work/keys.txt" --max-frames 100 --dump 50:"$work/late.png" > "$work/log.txt" 2>&1
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code"
expect_in_order "$work/log.txt" "keyReleased 57" "runtime destroyed"
grep -q '^platformRequest' "$work/log.txt" && fail "platformRequest returned after the browser started"
[ ! -e "$work/late.png" ] || fail "the program went on after the browser started"
for _ in $(seq 50); do [ -e "$work/opened.txt" ] && break; sleep 0.1; done
[ "$(cat "$work/opened.txt" 2>/dev/null)" = "$(printf '1\nhttps://example.invalid/thornveil/')" ] \
  || fail "the opener got: $(cat "$work/opened.txt" 2>/dev/null)"

set +e
THORNVEIL_BROWSER="$work/no-such-opener" "$probe" --headless --save-dir "$work/save" --data-dir "$data_dir" \
  --script "$work/keys.txt" --max-frames 30 --dump 20:"$work/after.png" > "$work/log2.txt" 2>&1
code=$?
set -e
[ $code -eq 0 ] || fail "exit code $code without an opener"
expect_in_order "$work/log2.txt" "keyReleased 57" "platformRequest false" "runtime destroyed"
[ -e "$work/after.png" ] || fail "the program stopped although no browser started"
echo "probe browser: ok"
