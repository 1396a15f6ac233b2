#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while on its corpus.
#   scripts/fuzz.sh [seconds per target]   (default 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build="$root/build/fuzz"
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCVL_FUZZ=ON -DCVL_TESTS=OFF > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
ninja -C "$build" fuzz/all
status=0
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  seeds="$root/fuzz/corpus/$name"
  work=$(mktemp -d)
  dict=()
  [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
  echo "=== fuzz $name for ${seconds}s ==="
  if ! "$target" "$work" "$seeds" "${dict[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 \
      -print_final_stats=1 > "$work.log" 2>&1; then
    tail -n 60 "$work.log"
    echo "=== fuzz $name: FAILED ==="
    status=1
  else
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$work.log" || true
  fi
  rm -rf "$work" "$work.log"
done
exit $status
