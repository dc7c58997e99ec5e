#!/usr/bin/env bash
# Peak resident memory of the vendra command on a 1-hour recording (a tone with a pause every
# 20 s) with the small-size model (random weights, float16 as the converter writes them), against
# the same command on a 1-second recording, which holds little more than the loaded model. The
# difference is what the length of the recording costs.
#
# Usage: tools/bench/transcribe_memory.sh [--minutes 60]
# Builds vendra and model-generator in build/bench; works in build/bench-memory (model store,
# recordings, outputs), so the user's own documents and caches are never touched.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/bench"
work="$root/build/bench-memory"
minutes=60
if [[ "${1:-}" == "--minutes" ]]; then
    minutes="$2"
fi

if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVENDRA_BUILD_TESTS=OFF
fi
cmake --build "$build" -j2 --target model-generator vendra
vendra="$build/src/app/vendra"

home="$work/home"
model="$home/Documents/huggingface/models/korvaninc/parlet-coreml/openai_whisper-small"
if [[ ! -f "$model/TextDecoder.mlmodelc/model.safetensors" ]]; then
    rm -rf "$model"
    "$build/tools/model-generator/model-generator" --preset small --seed 1 --precision f16 \
        --out "$model"
fi
seconds=$((minutes * 60))
long="$work/tones-${minutes}min.m4a"
short="$work/tone-1s.m4a"
if [[ ! -f "$long" ]]; then
    ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=300:duration=$seconds" \
        -af "volume=enable='gte(mod(t,20),18.5)':volume=0" -c:a aac "$long"
fi
if [[ ! -f "$short" ]]; then
    ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=300:duration=1" -c:a aac "$short"
fi

# Peak resident memory in kB of one run, from GNU time.
peak() {
    local log="$work/time-$1.txt"
    shift
    env -u VENDRA_MODEL_REPOSITORY HOME="$home" XDG_DOCUMENTS_DIR="$home/Documents" \
        HF_HOME="$home/.cache/huggingface" HF_ENDPOINT=http://127.0.0.1:9 \
        /usr/bin/time -v -o "$log" "$vendra" "$@" --model small --lang en >/dev/null \
        2>"$log.stderr"
    grep "Maximum resident set size" "$log" | awk '{print $NF}'
}

start=$(date +%s)
base=$(peak short "$short")
hour=$(peak long "$long" --srt "$work/tones.srt")
end=$(date +%s)
printf "model folder %s MB on disk\n" "$(du -sm "$model" | cut -f1)"
printf "peak resident, 1-s input:       %6d MB (the loaded model)\n" $((base / 1024))
printf "peak resident, %d-min input:   %6d MB\n" "$minutes" $((hour / 1024))
printf "difference:                     %6d MB (limit 350 MB)\n" $(((hour - base) / 1024))
printf "cues written: %s, wall time of both runs %d s\n" \
    "$(grep -c -- '-->' "$work/tones.srt" || true)" $((end - start))
