"""Training and test windows: synthetic recordings laid out as the engine's 30-second windows,
with the token sequence the engine decodes and the time of every word.

A window holds phrases separated by pauses; each phrase is a sentence or part of one, spoken
word by word with short gaps. After the last phrase the window is silent to its end, as a
voice-activity chunk padded to 30 seconds is. A window may be a crop of the 30 seconds (its
offset and length in seconds): it then holds only what lies in the crop, with timestamps of the
whole window, and the encoder gives it the positions of that stretch.
"""

import dataclasses
import subprocess

import numpy as np

import corpus
import speech

WINDOW_SECONDS = 30.0
SR = speech.SAMPLE_RATE


@dataclasses.dataclass
class Word:
    text: str  # as written, with punctuation
    start: float  # seconds on the window's time line
    end: float


@dataclasses.dataclass
class Phrase:
    words: list

    @property
    def start(self):
        return self.words[0].start

    @property
    def end(self):
        return self.words[-1].end

    def text(self):
        return " ".join(w.text for w in self.words)


@dataclasses.dataclass
class Window:
    audio: np.ndarray  # float32 samples of the crop
    offset: float  # seconds from the 30-second window's start to the crop's
    phrases: list
    language: str = "cs"

    def words(self):
        return [w for p in self.phrases for w in p.words]


def split_into_phrases(sentence, generator):
    """A sentence as spoken: whole, or in two phrases at its comma or, when long, in its
    middle."""
    words = corpus.words_of(sentence)
    for index, word in enumerate(words[:-1]):
        if word.endswith(",") and generator.random() < 0.5:
            return [words[:index + 1], words[index + 1:]]
    if len(words) >= 7 and generator.random() < 0.3:
        middle = len(words) // 2
        return [words[:middle], words[middle:]]
    return [words]


def _stretch(clip, factor):
    """The clip spoken `factor` times as fast (and as much higher)."""
    return speech.resample(clip, SR * factor, SR) if factor != 1.0 else clip


class WindowMaker:
    def __init__(self, voices, variants, sentences, generator, noise=(0.4, 5.0, 30.0),
                 reverb=0.25, silent=0.03, sparse=0.0):
        """`sentences` has next(); `noise` is (share of windows, lowest and highest SNR in
        dB); `reverb` the share of windows passed through a room; `silent` the share of
        windows without speech; `sparse` the share of windows whose speech starts late and
        whose phrases lie seconds apart, as in a voice-activity chunk that joined stretches of
        speech across long pauses."""
        self.voices = voices
        self.variants = variants
        self.sentences = sentences
        self.generator = generator
        self.noise = noise
        self.reverb = reverb
        self.silent = silent
        self.sparse = sparse

    def _setting(self):
        g = self.generator
        return (g.choice(self.variants), g.choice(speech.RATES), g.choice(speech.PITCHES))

    def _phrase_audio(self, words, setting, speed):
        clips = self.voices.clips(*setting)
        pieces, timed, position = [], [], 0
        for index, word in enumerate(words):
            clip = _stretch(clips[corpus.normalise_word(word)], speed)
            if index:
                gap = int(self.generator.uniform(0.01, 0.09) * SR)
                pieces.append(np.zeros(gap, np.float32))
                position += gap
            timed.append((word, position, position + len(clip)))
            pieces.append(clip)
            position += len(clip)
        return np.concatenate(pieces), timed

    def make(self, offset=0.0, length=WINDOW_SECONDS, fill=None):
        """One window; `fill` bounds the seconds of speech from the crop's start (default:
        random, often most of it)."""
        g = self.generator
        samples = int(round(length * SR))
        audio = np.zeros(samples, np.float32)
        if fill is None:
            fill = length * (g.uniform(0.6, 1.0) if g.random() < 0.6 else g.uniform(0.1, 1.0))
        phrases = []
        if g.random() >= self.silent:
            setting = self._setting()
            speed = g.uniform(0.9, 1.1)
            sparse = self.sparse > 0 and g.random() < self.sparse
            position = g.uniform(1.0, max(1.0, fill / 2)) if sparse else g.uniform(0.0, 1.0)
            pending = []
            while True:
                if not pending:
                    pending = split_into_phrases(self.sentences.next(), g)
                if g.random() < 0.2:
                    setting = self._setting()
                sound, timed = self._phrase_audio(pending[0], setting, speed)
                if position + len(sound) / SR > fill:
                    break
                pending.pop(0)
                begin = int(round(position * SR))
                audio[begin:begin + len(sound)] += sound
                phrases.append(Phrase([Word(w, offset + (begin + a) / SR, offset + (begin + b) / SR)
                                       for w, a, b in timed]))
                position += len(sound) / SR + (g.uniform(2.0, 14.0) if sparse and
                                               g.random() < 0.7 else g.uniform(0.3, 1.8))
        content_end = (phrases[-1].end - offset + g.uniform(0.1, 0.4)) if phrases else fill
        content = min(samples, int(content_end * SR))
        audio[:content] = self._room(audio[:content]) * g.uniform(0.1, 0.9)
        if g.random() < self.noise[0] or not phrases:
            audio[:content] = add_noise(audio[:content], g.uniform(self.noise[1], self.noise[2]),
                                        g)
        return Window(audio, offset, phrases)

    def _room(self, audio):
        if len(audio) == 0 or self.generator.random() >= self.reverb:
            return audio
        g = self.generator
        return reverberate(audio, g.randint(20, 80), g.randint(30, 100))


def reverberate(audio, reverberance, room_scale):
    """The sound in a room, through sox's reverb; the tail past the end is cut off."""
    peak = float(np.abs(audio).max()) or 1.0
    raw = subprocess.run(
        ["sox", "-t", "f32", "-r", str(SR), "-c", "1", "-", "-t", "f32", "-", "reverb",
         str(reverberance), "50", str(room_scale)],
        input=(audio / peak * 0.5).astype("<f4").tobytes(), check=True,
        capture_output=True).stdout
    out = np.frombuffer(raw, "<f4")[:len(audio)]
    return (out / max(float(np.abs(out).max()), 1e-9) * peak).astype(np.float32)


def add_noise(audio, snr_db, generator):
    """Audio with white, pink or brown noise at `snr_db` below its speech (the power of the
    samples that carry sound); pure noise at a modest level where there is none."""
    rng = np.random.default_rng(generator.getrandbits(63))
    size = 1 << max(1, int(len(audio) - 1).bit_length())  # a power of two keeps the FFT fast
    noise = rng.standard_normal(size)
    colour = generator.choice(["white", "pink", "brown"])
    if colour != "white":
        spectrum = np.fft.rfft(noise)
        f = np.arange(len(spectrum)) + 1.0
        spectrum /= np.sqrt(f) if colour == "pink" else f
        noise = np.fft.irfft(spectrum, size)
    noise = noise[:len(audio)]
    noise /= np.sqrt(np.mean(noise ** 2)) + 1e-12
    loud = np.abs(audio) > 1e-4
    speech_power = float(np.mean(audio[loud] ** 2)) if loud.any() else 1e-4
    return (audio + noise * np.sqrt(speech_power / 10 ** (snr_db / 10))).astype(np.float32)


def token_sequence(window, tokenizer, timestamps=True):
    """(decoder input, targets, loss weights) of a window: the task prompt, then timestamped
    phrases (or plain text), then the end. The first target is the language, or the no-speech
    token for a window without speech; choosing timestamps or not is the user's, so its target
    carries no loss."""
    prompt = [tokenizer.sot, tokenizer.language(window.language), tokenizer.transcribe]
    body = []
    if not timestamps:
        prompt.append(tokenizer.no_timestamps)
        text = " ".join(p.text() for p in window.phrases)
        if text:
            body = tokenizer.encode(" " + text)
    elif not window.phrases:
        body = [tokenizer.timestamp(0.0)]
    for phrase in window.phrases if timestamps else []:
        body += [tokenizer.timestamp(phrase.start)] + tokenizer.encode(" " + phrase.text())
        body.append(tokenizer.timestamp(phrase.end))
    inputs = prompt + body
    targets = inputs[1:] + [tokenizer.eot]
    weights = [1.0] * len(targets)
    if not window.phrases:
        targets[0] = tokenizer.no_speech
    if not timestamps:
        weights[2] = 0.0
    return inputs, targets, weights
