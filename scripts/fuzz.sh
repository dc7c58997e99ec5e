#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer and the address and undefined
# sanitizers, replays each target's committed regression inputs, then fuzzes each target in turn.
#
# Usage: scripts/fuzz.sh [--time SECONDS] [--build-only] [TARGET...]
#   --time SECONDS  fuzz each target this long after its replay (default 20; 0 replays only)
#   --build-only    build the targets and stop
#   TARGET          names as in tests/fuzz (srt, zip, ...); all targets when none is given
#
# One process at a time, each single-threaded, so that the run shares a small machine. This build
# uses no precompiled headers, so that one build still proves every file includes what it uses. New
# inputs go to build/fuzz/corpus/TARGET, crashes to build/fuzz/artifacts/TARGET; a crash input
# worth keeping belongs in tests/fuzz/regressions/TARGET once its fault is fixed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fuzz_dir="$root/tests/fuzz"
build_dir="$root/build/fuzz"
seconds=20
build_only=false
targets=()
while (($#)); do
    case "$1" in
    --time)
        seconds="$2"
        shift 2
        ;;
    --build-only)
        build_only=true
        shift
        ;;
    *)
        targets+=("$1")
        shift
        ;;
    esac
done
if ((${#targets[@]} == 0)); then
    for source in "$fuzz_dir"/*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

"$root/scripts/setup.sh" --fuzz
build_targets=()
for target in "${targets[@]}"; do
    build_targets+=("fuzz-$target")
done
"$root/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVENDRA_FUZZ=ON -DVENDRA_SANITIZE=ON \
    -DVENDRA_BUILD_TESTS=OFF -DVENDRA_BUILD_TOOLS=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
    -- "${build_targets[@]}"
if $build_only; then
    exit 0
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
summary=()
for target in "${targets[@]}"; do
    binary="$build_dir/tests/fuzz/fuzz-$target"
    regressions="$fuzz_dir/regressions/$target"
    corpus="$build_dir/corpus/$target"
    artifacts="$build_dir/artifacts/$target/"
    log="$build_dir/logs/$target.log"
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"

    if [[ -d "$regressions" ]] && compgen -G "$regressions/*" >/dev/null; then
        echo "== $target: replaying $(find "$regressions" -type f | wc -l) regression inputs" >&2
        if ! "$binary" -runs=1 "$regressions"/* >"$log.replay" 2>&1; then
            tail -n 40 "$log.replay" >&2
            failed+=("$target (replay)")
            continue
        fi
    fi
    if ((seconds == 0)); then
        continue
    fi

    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$artifacts")
    if [[ -f "$fuzz_dir/$target.dict" ]]; then
        options+=(-dict="$fuzz_dir/$target.dict")
    fi
    inputs=("$corpus")
    # Regression inputs are replayed above, not fuzzed from: one large reproducer would raise
    # the length limit of every input and slow the whole run.
    for folder in "$fuzz_dir/seeds/$target"; do
        if [[ -d "$folder" ]]; then
            inputs+=("$folder")
        fi
    done
    echo "== $target: fuzzing for $seconds s" >&2
    if ! "$binary" "${options[@]}" "${inputs[@]}" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        failed+=("$target")
    fi
    # libFuzzer's last status line ("#N DONE cov: C ft: F ...") and its run count.
    status="$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -n 1 || true)"
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status")"
    ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status")"
    summary+=("$(printf '%-20s executions %-10s cov %-6s ft %s' "$target" "${runs:-?}" \
        "${cov:-?}" "${ft:-?}")")
done

for line in "${summary[@]}"; do
    echo "$line"
done
echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if ((${#failed[@]})); then
    echo "fuzz: failed: ${failed[*]} (logs and inputs in $build_dir)" >&2
    exit 1
fi
