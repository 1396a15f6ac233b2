#!/usr/bin/env bash
# Configures and builds one configuration: release, asan or stress.
#   scripts/build.sh CONFIG [extra cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-release}
shift || true
case "$config" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release -DCVL_CHECKS=OFF) ;;
  asan)    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCVL_SANITIZE=ON) ;;
  stress)  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCVL_SANITIZE=ON -DCVL_GC_STRESS=ON) ;;
  *) echo "unknown configuration $config (release, asan, stress)" >&2; exit 2 ;;
esac
# CVL_BUILD_DIR lets several builds of one configuration stand side by side.
build=${CVL_BUILD_DIR:-$root/build/$config}
mkdir -p "$(dirname "$build")"
cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" "$@" > "$build.configure.log" 2>&1 \
  || { cat "$build.configure.log"; exit 1; }
# Starts no new job while the machine is already busy, so that several
# builds side by side share it instead of exhausting its memory.
ninja -C "$build" -l "$(nproc)"
