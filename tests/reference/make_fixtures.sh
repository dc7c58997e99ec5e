#!/usr/bin/env bash
# Rebuilds the reference fixtures in tests/engine/core/data/reference/: builds the model generator,
# then runs the PyTorch reference (Debian's python3-torch, hence /usr/bin/python3).
# Usage: tests/reference/make_fixtures.sh [build folder, default build/fixtures]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="${1:-$root/build/fixtures}"
"$root/scripts/setup.sh" --reference
if [[ ! -f "$build_dir/build.ninja" ]]; then
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVENDRA_BUILD_TESTS=OFF
fi
cmake --build "$build_dir" -j2 --target model-generator
generator="$(find "$build_dir" -type f -name model-generator -perm -u+x | head -n 1)"
/usr/bin/python3 "$root/tests/reference/make_fixtures.py" --generator "$generator"
