#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while on its corpus.
#   scripts/fuzz.sh [seconds per target]   (default 20)
# Targets run side by side, a few at a time (each may grow to its memory
# limit), and their reports follow in the targets' order.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build="$root/build/fuzz"
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCVL_FUZZ=ON -DCVL_TESTS=OFF > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
ninja -C "$build" fuzz/all

rss_limit_mb=2048
slots=$(nproc)
[ "$slots" -gt 8 ] && slots=8
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT

# One target's run: its report, and "failed" beside it when it found something.
run_target() {
  local target=$1 report=$2
  local name work dict=()
  name=$(basename "$target" _fuzz)
  work=$(mktemp -d)
  [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
  {
    echo "=== fuzz $name for ${seconds}s ==="
    if ! "$target" "$work" "$root/fuzz/corpus/$name" "${dict[@]}" -max_total_time="$seconds" \
        -rss_limit_mb="$rss_limit_mb" -print_final_stats=1 > "$work.log" 2>&1; then
      tail -n 60 "$work.log"
      echo "=== fuzz $name: FAILED ==="
      touch "$report.failed"
    else
      grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$work.log" || true
    fi
  } > "$report"
  rm -rf "$work" "$work.log"
}

targets=()
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  run_target "$target" "$reports/${#targets[@]}" &
  targets+=("$target")
done
wait

status=0
for i in "${!targets[@]}"; do
  cat "$reports/$i"
  [ -e "$reports/$i.failed" ] && status=1
done
exit $status
