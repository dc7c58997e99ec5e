#!/usr/bin/env python3
"""Writes the fixtures the engine's tests check the demo model with: a few held-out clips of
trained voices (FLAC, with the time of every word) and the greedy tokens the PyTorch model
decodes for each, so that test runs need neither PyTorch nor the synthesiser.

    tools/demo-model/make_fixtures.py --checkpoint models/czech-demo --out tests/app/data/czech-demo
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
import checkpoint  # noqa: E402
import data  # noqa: E402
import decode  # noqa: E402
import evaluate  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--checkpoint", type=Path, required=True)
    parser.add_argument("--work", type=Path, default=Path("build/demo-model"))
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--clips", type=int, default=4)
    parser.add_argument("--margin", type=float, default=0.2,
                        help="least log-probability lead of a choice counted as clear")
    args = parser.parse_args()
    torch.set_num_threads(2)
    model, tok, _ = checkpoint.load(args.checkpoint)
    decoder = decode.WindowDecoder(model, tok)
    args.out.mkdir(parents=True, exist_ok=True)
    # The engine must choose the same tokens as long as every choice is clear (no near-tie
    # that another machine's arithmetic could turn): the clips whose clear stretch from the
    # start is longest, and how long it is.
    candidates = []
    for audio, words in evaluate.clips("trained voices", 10 * args.clips, args.work / "words",
                                       seed=77):
        window = np.zeros(data.SR * 30, np.float32)
        window[:len(audio)] = audio
        tokens, _, _ = decoder.decode(window)
        clear = next((i for i, m in enumerate(decoder.margins) if m < args.margin),
                     len(decoder.margins))
        candidates.append((clear, audio, words, tokens))
    candidates.sort(key=lambda c: -c[0])
    chosen = candidates[:args.clips]
    for index, (clear, audio, words, tokens) in enumerate(chosen):
        name = f"clip{index + 1}"
        with tempfile.TemporaryDirectory() as scratch:
            wav = Path(scratch) / "clip.wav"
            evaluate.write_wav(wav, audio)
            subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", str(wav),
                            "-c:a", "flac", str(args.out / f"{name}.flac")], check=True)
        (args.out / f"{name}.json").write_text(json.dumps({
            "words": [{"text": w.text, "start": round(w.start, 4), "end": round(w.end, 4)}
                      for w in words],
            "greedyTokens": tokens,
            "clearTokens": clear,
        }, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
        print(f"{name}: {clear} of {len(tokens)} choices clear: "
              f"{' '.join(w.text for w in words)}", file=sys.stderr)


if __name__ == "__main__":
    main()
