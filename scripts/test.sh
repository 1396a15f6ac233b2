#!/usr/bin/env bash
# Sets up a fresh machine, builds the three configurations and runs every test
# in each: release, AddressSanitizer + UBSan, and the collector-stress build;
# then runs every fuzz target briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
mkdir -p "$root/build"
jobs=$(nproc)
status=0
failed=()
for config in release asan stress; do
  echo "=== $config ==="
  extra=()
  # The benchmarks are built (not run) so that they keep compiling; the
  # release build, tests included, is kept free of warnings.
  [ "$config" = release ] && extra=(-DCVL_BENCH=ON -DCVL_WERROR=ON)
  "$root/scripts/build.sh" "$config" "${extra[@]}"
  if ! ctest --test-dir "$root/build/$config" --output-on-failure -j "$jobs" --timeout 600; then
    echo "=== $config: tests failed ==="
    failed+=("$config")
    status=1
  fi
done
echo "=== fuzz ==="
"$root/scripts/fuzz.sh" 20 || status=1
# Said again at the end, where a reader of the run's last lines sees it: which
# tests failed, with the end of each one's output.
[ ${#failed[@]} -eq 0 ] || python3 "$root/scripts/report_failures.py" "${failed[@]/#/$root/build/}"
exit $status
