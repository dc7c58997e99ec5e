#!/usr/bin/env python3
"""The offline demo: speaks a few Czech sentences the demo model never heard in training,
with espeak-ng, into a short video, transcribes the video with the bundled model through the
real program, and prints the subtitles beside the sentences that were spoken, marking the
words it got wrong. Needs no network and nothing beyond the Python standard library,
espeak-ng, sox and ffmpeg.

    scripts/demo.sh [--sentences 6] [--voice m3]
"""

import argparse
import array
import random
import re
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import corpus  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
RATE = 16000


def spoken_word(word, voice, folder):
    """A word as espeak-ng says it alone, at 16 kHz, trimmed to its sound (as in training)."""
    wav = folder / "word.wav"
    subprocess.run(["espeak-ng", "-v", f"cs+{voice}", "-s", "160", "-p", "50", "-w", str(wav),
                    corpus.normalise_word(word)], check=True)
    raw = subprocess.run(["sox", str(wav), "-t", "raw", "-r", str(RATE), "-e", "signed",
                          "-b", "16", "-c", "1", "-"], check=True, capture_output=True).stdout
    samples = array.array("h", raw)
    loud = [i for i, s in enumerate(samples) if abs(s) > 131]  # the synthesiser's floor
    return samples[loud[0]:loud[-1] + 1] if loud else array.array("h")


def recording(sentences, voice, folder, generator):
    """The sentences spoken word by word with short gaps, pauses between them."""
    samples = array.array("h", bytes(2 * int(0.5 * RATE)))
    for sentence in sentences:
        for index, word in enumerate(corpus.words_of(sentence)):
            if index:
                samples.extend(bytes(2 * int(generator.uniform(0.01, 0.09) * RATE)))
            samples.extend(spoken_word(word, voice, folder))
        samples.extend(bytes(2 * int(generator.uniform(0.7, 1.3) * RATE)))
    return samples


def alignment(reference, hypothesis):
    """Edit operations turning the reference words into the hypothesis: (kind, ref, hyp)."""
    ref = [corpus.normalise_word(w) for w in reference]
    hyp = [corpus.normalise_word(w) for w in hypothesis]
    cost = [[0] * (len(hyp) + 1) for _ in range(len(ref) + 1)]
    for i in range(len(ref) + 1):
        for j in range(len(hyp) + 1):
            if i == 0 or j == 0:
                cost[i][j] = i + j
            else:
                cost[i][j] = min(cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                                 cost[i - 1][j - 1] + (ref[i - 1] != hyp[j - 1]))
    steps, i, j = [], len(ref), len(hyp)
    while i or j:
        if i and j and cost[i][j] == cost[i - 1][j - 1] + (ref[i - 1] != hyp[j - 1]):
            steps.append(("=" if ref[i - 1] == hyp[j - 1] else "~", reference[i - 1],
                          hypothesis[j - 1]))
            i, j = i - 1, j - 1
        elif i and cost[i][j] == cost[i - 1][j] + 1:
            steps.append(("-", reference[i - 1], ""))
            i -= 1
        else:
            steps.append(("+", "", hypothesis[j - 1]))
            j -= 1
    return steps[::-1]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sentences", type=int, default=6)
    parser.add_argument("--voice", default="m3", help="espeak-ng voice variant (cs+VARIANT)")
    parser.add_argument("--seed", type=int, default=2026)
    args = parser.parse_args()
    generator = random.Random(args.seed)
    sentences = generator.sample(corpus.held_out_sentences(300), args.sentences)
    with tempfile.TemporaryDirectory(prefix="vendra-demo-") as scratch:
        folder = Path(scratch)
        samples = recording(sentences, args.voice, folder, generator)
        with wave.open(str(folder / "speech.wav"), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(samples.tobytes())
        seconds = len(samples) / RATE
        video = folder / "demo.mp4"
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        f"color=c=0x203040:size=320x180:rate=10:duration={seconds:.2f}",
                        "-i", str(folder / "speech.wav"), "-c:v", "libx264", "-c:a", "aac",
                        "-shortest", str(video)], check=True)
        print(f"Spoken ({seconds:.1f} s, espeak-ng voice cs+{args.voice}):", file=sys.stderr)
        for sentence in sentences:
            print(f"  {sentence}", file=sys.stderr)
        srt = folder / "demo.srt"
        status = subprocess.run([str(ROOT / "scripts" / "run.sh"), str(video), "--model",
                                 str(ROOT / "models" / "czech-demo"), "--srt", str(srt)]).returncode
        if status != 0:
            return status
        text = srt.read_text(encoding="utf-8")
    print("\nSRT:\n" + text)
    recognised = [w for block in text.strip().split("\n\n") for line in block.split("\n")[2:]
                  for w in line.split()]
    spoken = [w for s in sentences for w in corpus.words_of(s)]
    steps = alignment(spoken, recognised)
    errors = [s for s in steps if s[0] != "="]
    print(f"Words spoken: {len(spoken)}, wrong: {len(errors)} "
          f"(word error rate {100 * len(errors) / max(1, len(spoken)):.0f} %)")
    for kind, ref, hyp in errors:
        said = {"~": f"„{ref}“ heard as „{hyp}“", "-": f"„{ref}“ missed",
                "+": f"„{hyp}“ added"}[kind]
        print(f"  {said}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
