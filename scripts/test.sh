#!/usr/bin/env bash
# Sets up, builds and runs all tests. With --sanitize, builds the non-UI tests with the address and
# undefined-behaviour sanitizers in a separate tree and runs them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
if [[ "${1:-}" == "--sanitize" ]]; then
    build_dir="$root/build/sanitize"
    "$root/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVENDRA_SANITIZE=ON \
        -DVENDRA_BUILD_TOOLS=ON -DVENDRA_BUILD_BENCHMARKS=OFF
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --test-dir "$build_dir" --output-on-failure -j2 -LE ui
else
    build_dir="$root/build/test"
    "$root/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Release
    ctest --test-dir "$build_dir" --output-on-failure -j2
fi
