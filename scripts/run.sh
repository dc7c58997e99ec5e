#!/usr/bin/env bash
# Sets up, builds and runs vendra with the given arguments. The build tree is configured only on
# the first run (the build itself reconfigures when the project's files change), and the build
# stays quiet unless it fails, so that standard error carries the program's own lines.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$root/build/release"
"$root/scripts/setup.sh"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
quietly() {
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        exit 1
    fi
}
if [[ ! -x "$build_dir/src/vendra/vendra" ]]; then
    echo "Building vendra in build/release (the first build takes several minutes)…" >&2
fi
if [[ ! -f "$build_dir/build.ninja" ]]; then
    quietly cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVENDRA_BUILD_TESTS=OFF -DVENDRA_BUILD_TOOLS=OFF
fi
quietly cmake --build "$build_dir" --target vendra
rm -f "$log"
trap - EXIT
exec "$build_dir/src/vendra/vendra" "$@"
