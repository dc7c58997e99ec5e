#!/usr/bin/env python3
"""Exports a training state as a published checkpoint folder, with alignment heads chosen by
measurement on held-out speech.

    tools/demo-model/export.py [--work build/demo-model] --out models/demo-cs
"""

import argparse
import random
import sys
from pathlib import Path

import torch

sys.path.insert(0, str(Path(__file__).resolve().parent))
import checkpoint  # noqa: E402
import corpus  # noqa: E402
import data  # noqa: E402
import decode  # noqa: E402
import evaluate  # noqa: E402
import heads as alignment_heads  # noqa: E402
import speech  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--work", type=Path, default=Path("build/demo-model"))
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--windows", type=int, default=24)
    args = parser.parse_args()
    torch.set_num_threads(2)
    model, tok, _ = checkpoint.load(args.work / "state.pt", args.work)
    # Held-out sentences in trained voices, in another order than the evaluation's clips.
    generator = random.Random("heads")
    maker = data.WindowMaker(speech.WordVoices(corpus.vocabulary(), args.work / "words"),
                             speech.TRAINING_VARIANTS, evaluate.HeldOutSentences(11), generator,
                             noise=(0.0, 0, 0), reverb=0.0, silent=0.0)
    windows = [maker.make(fill=generator.uniform(6.0, 24.0)) for _ in range(args.windows)]
    chosen, error = alignment_heads.choose(decode.WindowDecoder(model, tok), windows)
    print(f"alignment heads {chosen}: median word start error {error:.0f} ms", file=sys.stderr)
    checkpoint.export(model, tok, chosen, args.out)
    print(f"written {args.out}", file=sys.stderr)


if __name__ == "__main__":
    main()
