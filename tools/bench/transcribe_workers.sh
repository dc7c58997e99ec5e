#!/usr/bin/env bash
# Whole-run timing of the transcription road with the small-size model (random weights, float16
# as the converter writes them): a 10-minute recording cut at its pauses and decoded by 16
# concurrent chunk workers, then by 1. Every window decodes exactly --tokens tokens (end token
# suppressed, one attempt), so both runs do the same work; the output gives wall time and the
# real-time factor (wall time / recording length) of each.
#
# Usage: tools/bench/transcribe_workers.sh [--minutes 10] [--tokens 32] [--workers 16,1]
# Builds model-generator and bench-transcribe in build/bench, the model in build/bench-models.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/bench"
model="$root/build/bench-models/small-f16"

if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVENDRA_BUILD_TESTS=OFF
fi
cmake --build "$build" -j2 --target model-generator bench-transcribe
if [[ ! -f "$model/TextDecoder.mlmodelc/model.safetensors" ]]; then
    "$build/tools/model-generator/model-generator" --preset small --seed 1 --precision f16 \
        --out "$model"
fi
"$build/tools/bench-transcribe/bench-transcribe" "$model" --minutes 10 --tokens 32 \
    --workers 16,1 "$@"
