#!/usr/bin/env bash
# Start-up refuses, with one clear line and exit 1, what would lose progress:
# a single-instance lock that cannot be opened (a link, a folder, no
# permission), leaving another copy's save in progress alone, and a save
# folder the game cannot write.
source "$(dirname "$0")/lib.bash"
# refused WHAT LINE COMMAND...: the command exits 1, logs LINE and never starts the game.
refused() {
  local what=$1 line=$2
  shift 2
  set +e
  timeout 60 "$@" > "$work/log.txt" 2> "$work/err.txt"
  local code=$?
  set -e
  [ $code -eq 1 ] || fail "$what: exit code $code: $(cat "$work/log.txt" "$work/err.txt")"
  grep -qxF -- "$line" "$work/log.txt" || fail "$what: no line '$line' in: $(cat "$work/log.txt")"
  grep -q '^startApp$' "$work/log.txt" && fail "$what: the game started"
  return 0
}

# ---- the single-instance lock
lock="$work/save/thornveil.lock"
lock_refused() {  # WHAT CAUSE [RUNNER...]
  local what=$1 cause=$2
  shift 2
  echo "another copy's save in progress" > "$work/save/.cvl-tmp-saving"
  refused "lock $what" "cannot start: the lock file $lock cannot be opened: $cause" \
    "$@" "$game" --headless --save-dir "$work/save" --max-frames 5
  [ -f "$work/save/.cvl-tmp-saving" ] || fail "lock $what: a temporary file was cleaned without the lock"
  rm -rf "$lock" "$work/save/.cvl-tmp-saving"
}
echo keep > "$work/elsewhere"
rm -f "$lock"
ln -s "$work/elsewhere" "$lock"
lock_refused "a link" "Too many levels of symbolic links"
[ "$(cat "$work/elsewhere")" = keep ] || fail "the link's target was changed"
mkdir "$lock"
lock_refused "a folder" "Is a directory"

# Permission bits do not hold back root: as root, these run as nobody.
as_other=()
if [ "$(id -u)" -eq 0 ]; then
  as_other=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  "${as_other[@]}" true 2> /dev/null || { echo "startup refusals: ok (no other user to test permissions)"; exit 0; }
fi
chmod 777 "$work/save"
touch "$lock"
chmod 000 "$lock"
[ "$(id -u)" -eq 0 ] && chown root "$lock"
lock_refused "no permission" "Permission denied" "${as_other[@]}"

# ---- a save folder the game cannot write
mkdir -p "$work/readonly"
chmod 555 "$work/readonly"
refused "save folder" "cannot start: the save folder $work/readonly is not writable: Permission denied" \
  "${as_other[@]}" "$game" --headless --save-dir "$work/readonly" --max-frames 5
chmod 755 "$work/readonly"
echo "startup refusals: ok"
