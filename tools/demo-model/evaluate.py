#!/usr/bin/env python3
"""Word error rate and word times of the demo model on held-out speech.

    tools/demo-model/evaluate.py --checkpoint models/demo-cs [--engine build/test] [--clips 40]

Three held-out sets, all of sentences never trained on: voices the model trained on, voice
variants it never heard, and the trained voices under noise at 10 dB SNR. Each clip is a short
recording of a few sentences with pauses. The PyTorch model decodes each clip as one window;
with --engine, the engine transcribes the same clips (written as WAV files) through the
converted model folder, with default and with exact arithmetic. Prints a table and writes it
as JSON beside the work folder.
"""

import argparse
import json
import random
import statistics
import subprocess
import sys
import tempfile
import time
import wave
from pathlib import Path

import numpy as np
import torch

sys.path.insert(0, str(Path(__file__).resolve().parent))
import alignment  # noqa: E402
import checkpoint  # noqa: E402
import corpus  # noqa: E402
import data  # noqa: E402
import decode  # noqa: E402
import speech  # noqa: E402

SETS = {
    "trained voices": dict(variants=speech.TRAINING_VARIANTS, noise=None),
    "new voices": dict(variants=speech.HELD_OUT_VARIANTS, noise=None),
    "noise 10 dB": dict(variants=speech.TRAINING_VARIANTS, noise=10.0),
}


class HeldOutSentences:
    """The held-out sentences in a fixed shuffled order, over and over."""

    def __init__(self, seed):
        self.sentences = corpus.held_out_sentences(300)
        random.Random(seed).shuffle(self.sentences)
        self.index = 0

    def next(self):
        sentence = self.sentences[self.index % len(self.sentences)]
        self.index += 1
        return sentence


def clips(kind, count, words_folder, seed=5):
    """`count` clips of the set `kind`: (samples, reference words with times)."""
    settings = SETS[kind]
    generator = random.Random(f"{kind}-{seed}")
    maker = data.WindowMaker(speech.WordVoices(corpus.vocabulary(), words_folder),
                             settings["variants"], HeldOutSentences(seed), generator,
                             noise=(0.0, 0, 0), reverb=0.0, silent=0.0)
    made = []
    while len(made) < count:
        window = maker.make(fill=generator.uniform(6.0, 24.0))
        if not window.phrases:
            continue
        content = int((window.phrases[-1].end + 0.3) * data.SR)
        audio = window.audio[:content]
        if settings["noise"] is not None:
            audio = data.add_noise(audio, settings["noise"], generator)
        # As a WAV file holds it, so that the engine and PyTorch read the same samples.
        audio = np.round(np.clip(audio, -1, 1) * 32767).astype(np.int16).astype(np.float32) / 32767
        made.append((audio, window.words()))
    return made


def word_error_rate(reference, hypothesis):
    """(errors, reference length, pairs of matched reference and hypothesis indices)."""
    ref = [corpus.normalise_word(w) for w in reference]
    hyp = [corpus.normalise_word(w) for w in hypothesis]
    rows, cols = len(ref) + 1, len(hyp) + 1
    cost = np.zeros((rows, cols), int)
    cost[:, 0] = np.arange(rows)
    cost[0, :] = np.arange(cols)
    for i in range(1, rows):
        for j in range(1, cols):
            cost[i, j] = min(cost[i - 1, j] + 1, cost[i, j - 1] + 1,
                             cost[i - 1, j - 1] + (ref[i - 1] != hyp[j - 1]))
    pairs, i, j = [], rows - 1, cols - 1
    while i > 0 and j > 0:
        if cost[i, j] == cost[i - 1, j - 1] + (ref[i - 1] != hyp[j - 1]):
            if ref[i - 1] == hyp[j - 1]:
                pairs.append((i - 1, j - 1))
            i, j = i - 1, j - 1
        elif cost[i, j] == cost[i - 1, j] + 1:
            i -= 1
        else:
            j -= 1
    return int(cost[-1, -1]), len(ref), pairs[::-1]


def score(results):
    """Word error rate (%) and start/end errors (ms, median and 90th percentile) of
    [(reference words, hypothesis words with times)]."""
    errors = total = 0
    starts, ends = [], []
    for reference, hypothesis in results:
        # Punctuation decoded as a word of its own is no word the speaker said.
        hypothesis = [w for w in hypothesis if corpus.normalise_word(w[0])]
        e, n, pairs = word_error_rate([w.text for w in reference], [w[0] for w in hypothesis])
        errors += e
        total += n
        for r, h in pairs:
            if hypothesis[h][1] is not None:
                starts.append(abs(hypothesis[h][1] - reference[r].start) * 1000)
                ends.append(abs(hypothesis[h][2] - reference[r].end) * 1000)

    def percentile(values, q):
        return float(np.percentile(values, q)) if values else None

    return {"wer": 100.0 * errors / max(1, total), "words": total,
            "start_median_ms": percentile(starts, 50), "start_p90_ms": percentile(starts, 90),
            "end_median_ms": percentile(ends, 50), "end_p90_ms": percentile(ends, 90)}


def torch_words(decoder, audio, heads):
    """The PyTorch model's words with times for one clip decoded as one window."""
    window = np.zeros(data.SR * 30, np.float32)
    window[:len(audio)] = audio
    tokens, log_probs, attention = decoder.decode(window)
    return alignment.words_with_times(tokens, attention, heads, decoder.tok)


def write_wav(path, audio):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(data.SR)
        out.writeframes(np.round(audio * 32767).astype("<i2").tobytes())


def engine_words(tool, folder, set_clips, exact):
    """The engine's words with times for each clip, and the seconds per clip."""
    with tempfile.TemporaryDirectory() as scratch:
        paths = []
        for index, (audio, _) in enumerate(set_clips):
            path = Path(scratch) / f"clip{index}.wav"
            write_wav(path, audio)
            paths.append(str(path))
        environment = {"VENDRA_EXACT_ARITHMETIC": "1"} if exact else {}
        import os
        started = time.time()
        out = subprocess.run([tool, str(folder), *paths], check=True, capture_output=True,
                             text=True, env={**os.environ, **environment}).stdout
        seconds = (time.time() - started) / len(paths)
    lines = [json.loads(line) for line in out.splitlines() if line.strip()]
    return [[(w["word"], w["start"], w["end"]) for w in line["words"]] for line in lines], seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--checkpoint", type=Path, required=True,
                        help="a checkpoint folder in the transformers layout, or a training state")
    parser.add_argument("--work", type=Path, default=Path("build/demo-model"))
    parser.add_argument("--clips", type=int, default=40)
    parser.add_argument("--engine", type=Path,
                        help="a build folder holding tools/vendra-words and tools/vendra-convert")
    parser.add_argument("--out", type=Path)
    args = parser.parse_args()
    torch.set_num_threads(2)
    model, tok, heads = checkpoint.load(args.checkpoint, args.work)
    decoder = decode.WindowDecoder(model, tok)
    table = {}
    folder = None
    # The converted model is removed with this folder when the script ends.
    scratch = tempfile.TemporaryDirectory()
    if args.engine:
        folder = Path(scratch.name) / "model"
        subprocess.run([str(args.engine / "tools/vendra-convert/vendra-convert"),
                        str(args.checkpoint), str(folder)], check=True)
    for kind in SETS:
        set_clips = clips(kind, args.clips, args.work / "words")
        started = time.time()
        results = [(words, torch_words(decoder, audio, heads)) for audio, words in set_clips]
        row = {"pytorch": score(results) | {"seconds_per_clip": (time.time() - started) / len(set_clips)}}
        if folder:
            tool = str(args.engine / "tools/vendra-words/vendra-words")
            for name, exact in [("engine", False), ("engine exact", True)]:
                hypotheses, seconds = engine_words(tool, folder, set_clips, exact)
                row[name] = score([(w, h) for (_, w), h in zip(set_clips, hypotheses)]) | {
                    "seconds_per_clip": seconds}
        table[kind] = row
        for name, figures in row.items():
            print(f"{kind:15} {name:13} WER {figures['wer']:5.1f} %  start "
                  f"{_ms(figures['start_median_ms'])}/{_ms(figures['start_p90_ms'])} ms  end "
                  f"{_ms(figures['end_median_ms'])}/{_ms(figures['end_p90_ms'])} ms  "
                  f"{figures['seconds_per_clip']:.2f} s/clip", flush=True)
    if args.out:
        args.out.write_text(json.dumps(table, indent=1) + "\n")


def _ms(value):
    return "  -" if value is None else f"{value:3.0f}"


if __name__ == "__main__":
    main()
