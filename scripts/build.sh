#!/usr/bin/env bash
# Configures and builds one build tree. Usage: build.sh <build-dir> [cmake options...] [-- targets...]
# All output goes to standard error, so that callers keep standard output clean.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$1"
shift
cmake_args=()
targets=()
while (($#)); do
    if [[ "$1" == "--" ]]; then
        shift
        targets=("$@")
        break
    fi
    cmake_args+=("$1")
    shift
done
cmake -S "$root" -B "$build_dir" -G Ninja "${cmake_args[@]}" >&2
if ((${#targets[@]})); then
    cmake --build "$build_dir" --target "${targets[@]}" >&2
else
    cmake --build "$build_dir" >&2
fi
