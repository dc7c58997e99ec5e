"""A byte-level BPE vocabulary learnt from the corpus, with Whisper's special tokens on top.

The files written are those a published checkpoint carries (tokenizer.json, vocab.json,
merges.txt, added_tokens.json, special_tokens_map.json, tokenizer_config.json); the special
tokens keep their published order, and the 1501 timestamps close the vocabulary.
"""

import collections
import json
import re
from pathlib import Path

# Language tokens in the order of the published multilingual vocabulary (99 languages).
LANGUAGES = [
    "en", "zh", "de", "es", "ru", "ko", "fr", "ja", "pt", "tr", "pl", "ca", "nl", "ar", "sv",
    "it", "id", "hi", "fi", "vi", "he", "uk", "el", "ms", "cs", "ro", "da", "hu", "ta", "no",
    "th", "ur", "hr", "bg", "lt", "la", "mi", "ml", "cy", "sk", "te", "fa", "lv", "bn", "sr",
    "az", "sl", "kn", "et", "mk", "br", "eu", "is", "hy", "ne", "mn", "bs", "kk", "sq", "sw",
    "gl", "mr", "pa", "si", "km", "sn", "yo", "so", "af", "oc", "ka", "be", "tg", "sd", "gu",
    "am", "yi", "lo", "uz", "fo", "ht", "ps", "tk", "nn", "mt", "sa", "lb", "my", "bo", "tl",
    "mg", "as", "tt", "ln", "ha", "ba", "jw", "su", "haw",
]
TIMESTAMPS = 1501


def special_token_texts():
    texts = ["<|endoftext|>", "<|startoftranscript|>"]
    texts += [f"<|{code}|>" for code in LANGUAGES]
    texts += ["<|translate|>", "<|transcribe|>", "<|startoflm|>", "<|startofprev|>",
              "<|nospeech|>", "<|notimestamps|>"]
    texts += [f"<|{i * 2 // 100}.{i * 2 % 100:02d}|>" for i in range(TIMESTAMPS)]
    return texts


def bytes_to_unicode():
    """The byte-level alphabet: printable bytes stand for themselves, the others are moved to
    code points from 256 up."""
    printable = (list(range(ord("!"), ord("~") + 1)) + list(range(ord("¡"), ord("¬") + 1)) +
                 list(range(ord("®"), ord("ÿ") + 1)))
    codes = printable[:]
    extra = 0
    for byte in range(256):
        if byte not in printable:
            printable.append(byte)
            codes.append(256 + extra)
            extra += 1
    return dict(zip(printable, (chr(c) for c in codes)))


BYTE_TEXT = bytes_to_unicode()
# Contractions, letter runs, digit runs and symbol runs with one optional leading space, then
# whitespace runs; letters are word characters that are neither digits nor the underscore.
PIECES = re.compile(r"""'s|'t|'re|'ve|'m|'ll|'d| ?[^\W\d_]+| ?\d+| ?[^\s\w]+|_+|\s+(?!\S)|\s+""")


def pieces(text):
    return [("".join(BYTE_TEXT[b] for b in piece.encode("utf-8"))) for piece in PIECES.findall(text)]


class Tokenizer:
    def __init__(self, vocabulary, merges):
        self.vocabulary = vocabulary  # token text -> id, specials included
        self.merges = merges  # list of (left, right)
        self.ranks = {pair: rank for rank, pair in enumerate(merges)}
        self.id_to_token = {i: t for t, i in vocabulary.items()}
        self.byte_of = {v: k for k, v in BYTE_TEXT.items()}
        self._cache = {}
        specials = special_token_texts()
        self.special = {text: vocabulary[text] for text in specials}
        self.eot = self.special["<|endoftext|>"]
        self.sot = self.special["<|startoftranscript|>"]
        self.transcribe = self.special["<|transcribe|>"]
        self.no_speech = self.special["<|nospeech|>"]
        self.no_timestamps = self.special["<|notimestamps|>"]
        self.timestamp_begin = self.special["<|0.00|>"]

    def language(self, code):
        return self.special[f"<|{code}|>"]

    def timestamp(self, seconds):
        return self.timestamp_begin + min(TIMESTAMPS - 1, max(0, round(seconds / 0.02)))

    def _bpe(self, piece):
        if piece in self._cache:
            return self._cache[piece]
        parts = list(piece)
        while len(parts) > 1:
            ranked = [(self.ranks.get((a, b), 1 << 30), i)
                      for i, (a, b) in enumerate(zip(parts, parts[1:]))]
            rank, index = min(ranked)
            if rank == 1 << 30:
                break
            pair = (parts[index], parts[index + 1])
            merged = []
            i = 0
            while i < len(parts):
                if i + 1 < len(parts) and (parts[i], parts[i + 1]) == pair:
                    merged.append(parts[i] + parts[i + 1])
                    i += 2
                else:
                    merged.append(parts[i])
                    i += 1
            parts = merged
        ids = [self.vocabulary[p] for p in parts]
        self._cache[piece] = ids
        return ids

    def encode(self, text):
        return [i for piece in pieces(text) for i in self._bpe(piece)]

    def decode(self, ids):
        text = "".join(self.id_to_token[i] for i in ids if i < self.eot)
        return bytes(self.byte_of[c] for c in text).decode("utf-8", errors="replace")

    def text_size(self):
        return self.eot


def learn(texts, merge_count):
    """BPE merges learnt from the pieces of `texts` (most frequent pair first, ties broken by
    the pair's text so the result is the same on every run)."""
    counts = collections.Counter(p for text in texts for p in pieces(text))
    words = {tuple(piece): count for piece, count in counts.items()}
    merges = []
    for _ in range(merge_count):
        pairs = collections.Counter()
        for word, count in words.items():
            for pair in zip(word, word[1:]):
                pairs[pair] += count
        if not pairs:
            break
        best = max(pairs.items(), key=lambda item: (item[1], item[0]))[0]
        merges.append(best)
        joined = best[0] + best[1]
        renewed = {}
        for word, count in words.items():
            out = []
            i = 0
            while i < len(word):
                if i + 1 < len(word) and (word[i], word[i + 1]) == best:
                    out.append(joined)
                    i += 2
                else:
                    out.append(word[i])
                    i += 1
            renewed[tuple(out)] = renewed.get(tuple(out), 0) + count
        words = renewed
    vocabulary = {BYTE_TEXT[b]: b for b in range(256)}
    for left, right in merges:
        vocabulary.setdefault(left + right, len(vocabulary))
    for text in special_token_texts():
        vocabulary[text] = len(vocabulary)
    return Tokenizer(vocabulary, merges)


def write_files(tokenizer, folder):
    """The tokenizer files of a published checkpoint, into `folder`."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    specials = special_token_texts()
    text_vocabulary = {t: i for t, i in tokenizer.vocabulary.items() if i < tokenizer.eot}
    added = [{"id": tokenizer.vocabulary[t], "content": t, "single_word": False,
              "lstrip": False, "rstrip": False, "normalized": False, "special": True}
             for t in specials]
    byte_level = {"type": "ByteLevel", "add_prefix_space": False, "trim_offsets": True,
                  "use_regex": True}
    merges = [f"{a} {b}" for a, b in tokenizer.merges]
    document = {
        "version": "1.0", "truncation": None, "padding": None, "added_tokens": added,
        "normalizer": None, "pre_tokenizer": byte_level, "post_processor": None,
        "decoder": byte_level,
        "model": {"type": "BPE", "dropout": None, "unk_token": None,
                  "continuing_subword_prefix": "", "end_of_word_suffix": "", "fuse_unk": False,
                  "byte_fallback": False, "vocab": tokenizer.vocabulary, "merges": merges},
    }

    def dump(name, data):
        (folder / name).write_text(json.dumps(data, ensure_ascii=False, indent=2) + "\n",
                                   encoding="utf-8")

    dump("tokenizer.json", document)
    dump("vocab.json", text_vocabulary)
    (folder / "merges.txt").write_text("#version: 0.2\n" + "\n".join(merges) + "\n",
                                       encoding="utf-8")
    dump("added_tokens.json", {t: tokenizer.vocabulary[t] for t in specials if t != "<|endoftext|>"})
    dump("special_tokens_map.json", {
        "additional_special_tokens": [t for t in specials[1:] if not t[2].isdigit()],
        "bos_token": "<|endoftext|>", "eos_token": "<|endoftext|>", "pad_token": "<|endoftext|>",
        "unk_token": "<|endoftext|>"})
    dump("tokenizer_config.json", {
        "tokenizer_class": "WhisperTokenizer", "add_prefix_space": False,
        "bos_token": "<|endoftext|>", "eos_token": "<|endoftext|>", "pad_token": "<|endoftext|>",
        "unk_token": "<|endoftext|>", "errors": "replace", "model_max_length": 1024})


def read_files(folder):
    document = json.loads((Path(folder) / "tokenizer.json").read_text(encoding="utf-8"))
    merges = [tuple(m.split(" ")) for m in document["model"]["merges"]]
    return Tokenizer(document["model"]["vocab"], merges)
