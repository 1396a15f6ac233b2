#!/usr/bin/env bash
# A recorded key script replays exactly: level 0 played from a first start
# gives the same world hash at every frame of play, run after run, and the
# collector-stress build (a collection before every allocation, a
# compaction before every buffer allocation) the same as the release build.
# The first differing frame is named.
source "$(dirname "$0")/lib.bash"
keys="$(dirname "$0")/keys/level0_play.keys"
frames=660
# play BINARY NAME: the run's --trace log in $work/NAME.log.
play() {
  set +e
  timeout 600 "$1" --headless --trace --save-dir "$work/save-$2" --script "$keys" --max-frames $frames \
    > "$work/$2.log" 2> "$work/$2.err"
  local code=$?
  set -e
  [ $code -eq 0 ] || fail "$2: exit code $code: $(cat "$work/$2.err")"
}
compare() { python3 "$(dirname "$0")/world_hashes.py" "$work/$1.log" "$work/$2.log" 300 || fail "$1 against $2"; }
mkdir -p "$work/save-first" "$work/save-again" "$work/save-release"
play "$game" first
# RELEASE_GAME: the release build's binary (the build sets it). The release
# build is held to itself, run after run; a build of another configuration
# to the release build, frame by frame.
release=${RELEASE_GAME:-}
if [ -z "$release" ] || [ "$(realpath "$release" 2>/dev/null)" = "$(realpath "$game")" ]; then
  play "$game" again
  compare first again
elif [ -x "$release" ]; then
  play "$release" release
  compare first release
else
  # Skipped, not passed: the comparison this build exists for did not run.
  echo "replay by hash: no release binary at $release to compare with (build the release configuration first)"
  exit 77
fi
echo "replay by hash: ok"
