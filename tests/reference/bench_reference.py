"""Speed and memory of the PyTorch reference, the yardstick of the native runtime.

Prints one JSON line per measurement, like tools/bench-runtime:
    {"impl": "torch-f32", "size": "small", "what": "encoder_window_s", "value": 1.23}

Model folders are "<models>/<size>-f32" made by tools/model-generator (random weights). float32
runs them as stored; bfloat16 converts every weight and activation (model.to(bfloat16)).
Always two threads, and the BLAS that torch really uses is reported on standard error.

Usage: /usr/bin/python3 bench_reference.py --models DIR [--sizes tiny small large-v3-turbo]
       /usr/bin/python3 bench_reference.py --peak-rss <model folder>
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

import numpy as np
import torch

sys.path.insert(0, str(Path(__file__).resolve().parent))
import whisper_reference as wr  # noqa: E402

THREADS = 2
DECODE_POSITION = 100  # a step in the middle of a window: half the cache in use
DECODED_TOKENS = 100  # one window's worth of tokens for the memory run
PRECISIONS = {"f32": wr.Numerics(torch.float32), "bf16": wr.Numerics(torch.bfloat16)}


def blas_libraries():
    """The BLAS libraries mapped into this process."""
    with open("/proc/self/maps") as maps:
        paths = {line.split()[-1] for line in maps if "blas" in line.lower()}
    return sorted(paths)


def timed(function, repeat, warm_up=True):
    """Median wall time of `repeat` calls, after one warm-up call unless told otherwise."""
    if warm_up:
        function()
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def emit(impl, size, what, value):
    print(json.dumps({"impl": impl, "size": size, "what": what, "value": value}), flush=True)


def window_audio():
    t = np.arange(wr.WINDOW_SAMPLES) / wr.SAMPLE_RATE
    rng = np.random.default_rng(0)
    audio = 0.3 * np.sin(2 * np.pi * 440.0 * t) + 0.05 * rng.standard_normal(t.size)
    return audio.astype(np.float32)


def step_inputs(decoder, position, dtype):
    rows = decoder.n_layer * decoder.state
    rng = np.random.default_rng(1)
    key_cache = torch.from_numpy(rng.standard_normal((rows, wr.KV_CACHE_LENGTH))).to(dtype)
    value_cache = torch.from_numpy(rng.standard_normal((rows, wr.KV_CACHE_LENGTH))).to(dtype)
    update_mask = torch.zeros(wr.KV_CACHE_LENGTH, dtype=dtype)
    update_mask[position] = 1
    padding_mask = torch.full((wr.KV_CACHE_LENGTH,), -10000.0, dtype=dtype)
    padding_mask[: position + 1] = 0
    return key_cache, value_cache, update_mask, padding_mask


@torch.inference_mode()
def bench_size(models, size, repeat):
    folder = models / f"{size}-f32"
    audio = window_audio()
    for name, numerics in PRECISIONS.items():
        impl = f"torch-{name}"
        reference = wr.WhisperReference(folder, numerics)
        # A large model's window runs for many seconds: one timed run, no warm-up, is enough.
        large = size.startswith("large")
        runs = 1 if large else repeat
        mel = torch.from_numpy(reference.mel(audio)).to(numerics.dtype)
        emit(impl, size, "mel_window_s", timed(lambda: reference.mel(audio), repeat))
        encoder_s = timed(lambda: reference.encoder(mel), runs, not large)
        emit(impl, size, "encoder_window_s", encoder_s)
        encoder_output = reference.encoder(mel)
        decoder = reference.decoder
        emit(
            impl,
            size,
            "cross_kv_window_s",
            timed(lambda: decoder.cross_attention_kv(encoder_output), runs, not large),
        )
        cross_kv = decoder.cross_attention_kv(encoder_output)
        key_cache, value_cache, update_mask, padding_mask = step_inputs(
            decoder, DECODE_POSITION, numerics.dtype
        )

        def step():
            decoder.step(
                1, DECODE_POSITION, key_cache, value_cache, update_mask, padding_mask, cross_kv
            )

        emit(impl, size, "decoder_step_s", timed(step, 20 * repeat))
        del reference, decoder, cross_kv, encoder_output


@torch.inference_mode()
def decode_one_window(folder):
    """Loads the model, encodes one window and decodes DECODED_TOKENS greedy tokens."""
    reference = wr.WhisperReference(folder, wr.Numerics(torch.float32))
    mel = torch.from_numpy(reference.mel(window_audio())).float()
    decoder = reference.decoder
    cross_kv = decoder.cross_attention_kv(reference.encoder(mel))
    rows = decoder.n_layer * decoder.state
    key_cache = torch.zeros(rows, wr.KV_CACHE_LENGTH)
    value_cache = torch.zeros(rows, wr.KV_CACHE_LENGTH)
    token = 50258 % decoder.token_embedding.shape[0]
    for position in range(DECODED_TOKENS):
        update_mask = torch.zeros(wr.KV_CACHE_LENGTH)
        update_mask[position] = 1
        padding_mask = torch.full((wr.KV_CACHE_LENGTH,), -10000.0)
        padding_mask[: position + 1] = 0
        out = decoder.step(
            token, position, key_cache, value_cache, update_mask, padding_mask, cross_kv
        )
        key_cache[:, position] = out["key_updates"]
        value_cache[:, position] = out["value_updates"]
        token = int(out["logits"].argmax())


def peak_rss_bytes():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    raise RuntimeError("no VmHWM in /proc/self/status")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--models", type=Path, help="folder of <size>-f32 model folders")
    parser.add_argument("--sizes", nargs="+", default=["tiny", "small", "large-v3-turbo"])
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--peak-rss", type=Path, metavar="FOLDER", help=argparse.SUPPRESS)
    args = parser.parse_args()
    torch.set_num_threads(THREADS)

    if args.peak_rss:
        decode_one_window(args.peak_rss)
        print(peak_rss_bytes())
        return
    if not args.models:
        parser.error("--models is required")

    print(f"torch {torch.__version__}, {torch.get_num_threads()} threads", file=sys.stderr)
    print(f"BLAS in use: {', '.join(blas_libraries()) or 'none mapped'}", file=sys.stderr)
    for size in args.sizes:
        bench_size(args.models, size, args.repeat)
    turbo = "large-v3-turbo"
    if turbo in args.sizes:
        # A fresh process, so that the high-water mark belongs to this model alone.
        command = [sys.executable, __file__, "--peak-rss", str(args.models / f"{turbo}-f32")]
        result = subprocess.run(command, check=True, capture_output=True, text=True, env=os.environ)
        emit("torch-f32", turbo, "peak_rss_bytes", int(result.stdout.split()[-1]))


if __name__ == "__main__":
    main()
