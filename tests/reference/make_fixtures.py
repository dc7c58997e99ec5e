"""Makes the reference fixtures of tests/engine/core/data/reference/.

For each weight precision, runs tools/model-generator into a temporary folder, computes the
reference outputs of a known 30-s signal through mel, encoder and a few decoder steps, and stores
small slices of them (no weights) as safetensors. The generator arguments go into the fixture
so that the C++ test regenerates the identical model.

Usage: /usr/bin/python3 make_fixtures.py [--generator <path to model-generator>] [--out DIR]
"""

import argparse
import json
import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np
import torch

sys.path.insert(0, str(Path(__file__).resolve().parent))
import whisper_reference as wr  # noqa: E402

PRESET = "test"
SEED = 1234
PRECISIONS = ["f32", "f16", "int8"]
SIGNAL_SEED = 7
CACHE_SEED = 11
TOKEN_IDS = [50258, 50259, 50359, 50363, 440, 1000, 7]
LATE_POSITION = 200  # the last step jumps here: the whole cache is in use
MEL_FRAME_STRIDE = 50
ENCODER_POSITION_STRIDE = 30
ALIGNMENT_STRIDE = 10
MAX_FULL_LOGITS = 1024

GOLDEN = np.uint64(0x9E3779B97F4A7C15)


def splitmix_uniform(seed, count):
    """Uniform values in [-1, 1): element i comes from splitmix64 of the state
    seed + (i + 1) * 0x9E3779B97F4A7C15, top 53 bits scaled by 2^-53. Simple to repeat in C++."""
    with np.errstate(over="ignore"):
        z = np.uint64(seed) + (np.arange(1, count + 1, dtype=np.uint64) * GOLDEN)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        z = z ^ (z >> np.uint64(31))
    return (z >> np.uint64(11)).astype(np.float64) * 2.0**-53 * 2.0 - 1.0


def test_signal():
    """Three tones (the 1 kHz one quieter after 15 s) plus noise, silent from 25 s on, like a
    padded window. Computed in double, stored as float32."""
    i = np.arange(wr.WINDOW_SAMPLES, dtype=np.float64)
    t = i / wr.SAMPLE_RATE
    tone_1k = np.where(i < 240000, 0.2, 0.05) * np.sin(2.0 * np.pi * 1000.0 * t)
    x = (
        0.3 * np.sin(2.0 * np.pi * 440.0 * t)
        + tone_1k
        + 0.1 * np.sin(2.0 * np.pi * 3000.0 * t)
        + 0.05 * splitmix_uniform(SIGNAL_SEED, wr.WINDOW_SAMPLES)
    )
    x[400000:] = 0.0
    return x.astype(np.float32)


def initial_cache(seed, rows):
    """Stale cache contents [rows, 224]: multiples of 1/256 in [-2, 2), exact in float16.
    Masked entries must have no effect."""
    values = np.floor(splitmix_uniform(seed, rows * wr.KV_CACHE_LENGTH) * 512.0) / 256.0
    return torch.from_numpy(values.reshape(rows, wr.KV_CACHE_LENGTH))


def decoder_steps(decoder, encoder_output, n_vocab):
    """Steps at positions 0..len(TOKEN_IDS)-2, then one at LATE_POSITION; caches updated with
    the float16-rounded updates, as the engine stores them."""
    rows = decoder.n_layer * decoder.state
    key_cache, value_cache = initial_cache(CACHE_SEED, rows), initial_cache(CACHE_SEED + 1, rows)
    cross_kv = decoder.cross_attention_kv(encoder_output)
    positions = list(range(len(TOKEN_IDS) - 1)) + [LATE_POSITION]
    results = []
    for position, token in zip(positions, TOKEN_IDS):
        update_mask = np.zeros(wr.KV_CACHE_LENGTH)
        update_mask[position] = 1
        padding_mask = np.full(wr.KV_CACHE_LENGTH, -10000.0)
        padding_mask[: position + 1] = 0
        out = decoder.step(
            token % n_vocab,
            position,
            key_cache,
            value_cache,
            update_mask,
            padding_mask,
            cross_kv,
        )
        key_cache[:, position] = wr.to_float16(out["key_updates"])
        value_cache[:, position] = wr.to_float16(out["value_updates"])
        results.append(out)
    return positions, results


def strided(values, stride):
    return np.ascontiguousarray(values[..., ::stride])


def run_generator(generator, precision, folder):
    arguments = ["--preset", PRESET, "--seed", str(SEED), "--precision", precision]
    subprocess.run([generator, *arguments, "--out", str(folder)], check=True)
    return arguments


def mel_fixture(audio, out_dir):
    """The front end does not depend on the weights: both band counts, once."""
    tensors = {
        f"mel{n_mels}": strided(wr.log_mel_spectrogram(audio, n_mels), MEL_FRAME_STRIDE)
        for n_mels in (80, 128)
    }
    metadata = {"signal_seed": str(SIGNAL_SEED), "mel_frame_stride": str(MEL_FRAME_STRIDE)}
    save(out_dir / "mel.safetensors", tensors, metadata)


def model_fixture(generator, precision, audio, out_dir):
    with tempfile.TemporaryDirectory() as tmp:
        folder = Path(tmp) / "model"
        arguments = run_generator(generator, precision, folder)
        reference = wr.WhisperReference(folder)
    dims = reference.encoder.description["dims"]
    # Each model gets its input rounded to float16, as the engine hands it over; the stored
    # outputs are the unrounded reference values.
    encoder_output = reference.encoder(wr.to_float16(reference.mel(audio)))
    positions, steps = decoder_steps(
        reference.decoder, wr.to_float16(encoder_output), dims["n_vocab"]
    )

    logits = torch.stack([s["logits"] for s in steps]).numpy()
    logits_stride = max(1, -(-logits.shape[1] // MAX_FULL_LOGITS))
    tensors = {
        "encoder_output": strided(encoder_output.numpy(), ENCODER_POSITION_STRIDE),
        "logits": strided(logits, logits_stride),
        "key_cache_updates": torch.stack([s["key_updates"] for s in steps]).numpy(),
        "value_cache_updates": torch.stack([s["value_updates"] for s in steps]).numpy(),
        "alignment_heads_weights": strided(
            torch.stack([s["alignment"] for s in steps]).numpy(), ALIGNMENT_STRIDE
        ),
    }
    metadata = {
        "generator_arguments": json.dumps(arguments),
        "signal_seed": str(SIGNAL_SEED),
        "key_cache_seed": str(CACHE_SEED),
        "value_cache_seed": str(CACHE_SEED + 1),
        "token_ids": json.dumps([t % dims["n_vocab"] for t in TOKEN_IDS]),
        "positions": json.dumps(positions),
        "encoder_position_stride": str(ENCODER_POSITION_STRIDE),
        "logits_stride": str(logits_stride),
        "alignment_stride": str(ALIGNMENT_STRIDE),
    }
    save(out_dir / f"{PRESET}_{precision}.safetensors", tensors, metadata)


def save(path, tensors, metadata):
    tensors = {name: np.asarray(value, dtype=np.float32) for name, value in tensors.items()}
    wr.write_safetensors(path, tensors, metadata)
    print(f"{path}: {path.stat().st_size} bytes", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument(
        "--generator", help="the built model-generator tool (without it, only the mel fixture)"
    )
    default_out = Path(__file__).resolve().parents[1] / "core" / "data" / "reference"
    parser.add_argument("--out", type=Path, default=default_out)
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    audio = test_signal()
    mel_fixture(audio, args.out)
    if args.generator:
        for precision in PRECISIONS:
            model_fixture(args.generator, precision, audio, args.out)


if __name__ == "__main__":
    main()
