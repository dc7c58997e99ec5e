#!/usr/bin/env bash
# Peak resident memory of a 1-hour transcription with the small-size model (random weights,
# float16 as the converter writes them): a tone with a pause every 20 s, cut at its pauses and
# decoded with the service's options and 16 chunk workers asked for. Measured against the same
# transcription of one 30-second window (the model at work: its weights, the encoder's working
# memory and one window's caches) and against the resident size with the model loaded and idle.
# What the hour costs beyond the one window is the length of the recording; the target is at most
# 350 MB. Every window decodes a fixed number of tokens (random weights would otherwise decode
# each one to the end of its token budget, five times over with the fallback, for hours); the
# memory a window holds does not depend on it.
#
# Usage: tools/bench/transcribe_memory.sh [--minutes 60] [--tokens 16]
# Builds model-generator and bench-transcribe in build/bench, the model in build/bench-models.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/bench"
model="$root/build/bench-models/small-f16"
minutes=60
tokens=16
while (($#)); do
    case "$1" in
    --minutes) minutes="$2" ;;
    --tokens) tokens="$2" ;;
    *)
        echo "usage: $0 [--minutes 60] [--tokens 16]" >&2
        exit 2
        ;;
    esac
    shift 2
done

if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVENDRA_BUILD_TESTS=OFF
fi
cmake --build "$build" -j2 --target model-generator bench-transcribe
if [[ ! -f "$model/TextDecoder.mlmodelc/model.safetensors" ]]; then
    "$build/tools/model-generator/model-generator" --preset small --seed 1 --precision f16 \
        --out "$model"
fi
bench="$build/tools/bench-transcribe/bench-transcribe"
window=$("$bench" "$model" --minutes 0.5 --tokens "$tokens" --workers 16)
long=$("$bench" "$model" --minutes "$minutes" --tokens "$tokens" --workers 16)
echo "$window"
echo "$long"
peak() { sed -n 's/.*peak resident \([0-9]*\) MiB.*/\1/p' <<<"$1"; }
idle_mib=$(sed -n 's/^resident with the model loaded: \([0-9]*\) MiB.*/\1/p' <<<"$long")
window_mib=$(peak "$window")
long_mib=$(peak "$long")
mb() { echo $(($1 * 1048576 / 1000000)); }
printf "beyond one window:           %5d MB (target: at most 350 MB)\n" "$(mb $((long_mib - window_mib)))"
printf "beyond the idle loaded model: %5d MB (one window alone: %d MB)\n" \
    "$(mb $((long_mib - idle_mib)))" "$(mb $((window_mib - idle_mib)))"
