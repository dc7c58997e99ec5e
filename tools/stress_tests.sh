#!/usr/bin/env bash
# Runs the whole test suite of a build tree again and again with busy loops beside it, as a
# loaded CI machine would, and counts the runs each test failed in. A test that fails here
# depends on timing and is a defect like any other.
#
# Usage: tools/stress_tests.sh [--runs 20] [--busy 2] [BUILD_DIR]   (default build/test)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=20
busy=2
build_dir="$root/build/test"
while (($#)); do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --busy) busy="$2"; shift 2 ;;
    *) build_dir="$1"; shift ;;
    esac
done
loops=()
cleanup() {
    if ((${#loops[@]})); then
        kill "${loops[@]}" 2>/dev/null || true
    fi
}
trap cleanup EXIT
for ((i = 0; i < busy; ++i)); do
    sh -c 'while :; do :; done' &
    loops+=($!)
done
declare -A failures=()
failed_runs=0
for ((run = 1; run <= runs; ++run)); do
    log="$(mktemp)"
    if ctest --test-dir "$build_dir" -j2 >"$log" 2>&1; then
        echo "run $run/$runs: all passed" >&2
    else
        failed_runs=$((failed_runs + 1))
        # ctest lists them as "  42 - Suite.Name (Failed)".
        while read -r name; do
            failures["$name"]=$((${failures["$name"]:-0} + 1))
        done < <(sed -n '/The following tests FAILED:/,$p' "$log" |
                 sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p')
        echo "run $run/$runs: $(grep -c ' - ' <(sed -n '/The following tests FAILED:/,$p' "$log")) failed" >&2
    fi
    rm -f "$log"
done
echo "$failed_runs of $runs runs had failures"
for name in "${!failures[@]}"; do
    echo "${failures[$name]} $name"
done | sort -rn
