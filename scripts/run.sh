#!/usr/bin/env bash
# Sets up, builds and runs vendra with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DVENDRA_BUILD_TESTS=OFF \
    -DVENDRA_BUILD_TOOLS=OFF -- vendra
exec "$root/build/release/src/vendra/vendra" "$@"
