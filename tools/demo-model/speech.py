"""Synthetic Czech speech with word times known to the sample.

Every word is spoken on its own by espeak-ng, trimmed to its sound, and words are joined into
phrases with short gaps and phrases into recordings with pauses, so the start and end of every
word are exact. The words of one voice setting (variant, rate, pitch) come from one espeak-ng
run: the words are spoken with long breaks between them and cut apart at those breaks.
"""

import hashlib
import subprocess
import tempfile
from pathlib import Path

import numpy as np

SAMPLE_RATE = 16000
ESPEAK_RATE = 22050
# espeak-ng voice variants: the first ones train the model, the held-out ones never do.
TRAINING_VARIANTS = ["m1", "m3", "m7", "f1", "f3", "f4", "klatt"]
HELD_OUT_VARIANTS = ["m2", "f2"]
RATES = [135, 160, 185]
PITCHES = [35, 50, 65]


def resample(samples, source_rate, target_rate):
    """Band-limited resampling through the spectrum: the clips start and end in silence, so the
    transform's periodic edges do not matter."""
    length = int(round(len(samples) * target_rate / source_rate))
    spectrum = np.fft.rfft(samples)
    bins = length // 2 + 1
    if bins <= len(spectrum):
        spectrum = spectrum[:bins]
    else:
        spectrum = np.concatenate([spectrum, np.zeros(bins - len(spectrum), complex)])
    return (np.fft.irfft(spectrum, length) * (length / len(samples))).astype(np.float32)


def resample_speech(samples):
    """espeak-ng's 22 050 Hz as 16 kHz. The input is padded with silence to 441 × 2^k samples,
    for which the transform is fast and the 320/441 ratio gives a whole output length."""
    padded = 441 * (1 << max(0, int(np.ceil(np.log2(max(1, len(samples)) / 441)))))
    out = resample(np.pad(samples, (0, padded - len(samples))), ESPEAK_RATE, SAMPLE_RATE)
    return out[:int(round(len(samples) * SAMPLE_RATE / ESPEAK_RATE))]


def _espeak(text, variant, rate, pitch, ssml=False):
    command = ["espeak-ng", "-v", f"cs+{variant}", "-s", str(rate), "-p", str(pitch), "-a", "100",
               "--stdout"]
    if ssml:
        command.append("-m")
    with tempfile.NamedTemporaryFile("w", suffix=".txt", encoding="utf-8") as script:
        script.write(text)
        script.flush()
        wav = subprocess.run(command + ["-f", script.name], check=True, capture_output=True).stdout
    # espeak-ng writes a 44-byte header and claims an unknown length when writing to a pipe.
    samples = np.frombuffer(wav[44:], dtype="<i2").astype(np.float32) / 32768.0
    return resample_speech(samples)


def _sound_spans(samples, gap_seconds):
    """[start, end) sample ranges of sound separated by at least `gap_seconds` of quiet."""
    frame = 80  # 5 ms
    count = len(samples) // frame
    energy = np.abs(samples[:count * frame]).reshape(count, frame).max(axis=1)
    loud = energy > 0.004
    spans = []
    start = None
    quiet = 0
    for index, is_loud in enumerate(loud):
        if is_loud:
            if start is None:
                start = index
            quiet = 0
            last = index
        elif start is not None:
            quiet += 1
            if quiet * frame >= gap_seconds * SAMPLE_RATE:
                spans.append((start * frame, (last + 1) * frame))
                start = None
    if start is not None:
        spans.append((start * frame, (last + 1) * frame))
    return spans


def _trim(samples):
    """The clip from its first to its last sample above the noise floor of the synthesiser."""
    loud = np.flatnonzero(np.abs(samples) > 0.004)
    if len(loud) == 0:
        return samples[:0]
    return samples[loud[0]:loud[-1] + 1].copy()


class WordVoices:
    """Word clips per voice setting, synthesised on first use and kept on disk."""

    def __init__(self, words, cache_folder):
        self.words = sorted(set(words))
        self.cache_folder = Path(cache_folder)
        self.cache_folder.mkdir(parents=True, exist_ok=True)
        self.settings = {}

    def _path(self, variant, rate, pitch):
        digest = hashlib.sha256("\n".join(self.words).encode("utf-8")).hexdigest()[:12]
        return self.cache_folder / f"{variant}-{rate}-{pitch}-{digest}.npz"

    def _synthesise(self, variant, rate, pitch):
        """All words of one setting from one espeak-ng run, cut at the breaks between them;
        a word whose cut does not come out as one span is spoken again on its own."""
        ssml = "<speak>" + "".join(f'{w}<break time="900ms"/>' for w in self.words) + "</speak>"
        samples = _espeak(ssml, variant, rate, pitch, ssml=True)
        spans = _sound_spans(samples, 0.6)
        clips = {}
        if len(spans) == len(self.words):
            for word, (start, end) in zip(self.words, spans):
                clips[word] = _trim(samples[start:end])
        else:
            for word in self.words:
                clips[word] = _trim(_espeak(word, variant, rate, pitch))
        return clips

    def clips(self, variant, rate, pitch):
        key = (variant, rate, pitch)
        if key not in self.settings:
            path = self._path(variant, rate, pitch)
            if path.exists():
                with np.load(path) as stored:
                    clips = {w: (stored[f"w{i}"].astype(np.float32) / 32767.0)
                             for i, w in enumerate(self.words)}
            else:
                clips = self._synthesise(variant, rate, pitch)
                np.savez(path, **{f"w{i}": np.round(clips[w] * 32767).astype(np.int16)
                                  for i, w in enumerate(self.words)})
            self.settings[key] = clips
        return self.settings[key]
