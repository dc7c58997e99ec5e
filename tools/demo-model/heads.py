"""Chooses the alignment heads by measurement: the decoder's cross-attention heads whose warping
path puts held-out words where they were spoken. Each clip is decoded with its known text
forced (so every head is judged on the same tokens), every head's word starts are measured
alone, and the best heads are then joined one by one while their mean keeps improving."""

import numpy as np

import alignment
import corpus
import data


def _forced_tokens(window, tok):
    inputs, _, _ = data.token_sequence(window, tok)
    return inputs[3:] + [tok.eot]


def _start_error(words, reference):
    """Median |start error| in seconds of the words that match the reference in order
    (punctuation the decoder wrote as a word of its own left out)."""
    spoken = [w for w in words if corpus.normalise_word(w[0])]
    errors = []
    for (text, start, _), word in zip(spoken, reference):
        if corpus.normalise_word(text) == corpus.normalise_word(word.text):
            errors.append(abs(start - word.start))
    return np.median(errors) if len(errors) >= len(reference) // 2 else 1.0


def choose(decoder, windows, limit=6):
    """[(layer, head)] for the windows (data.Window, 30 s each); also returns the median start
    error (ms) of the chosen set."""
    tok = decoder.tok
    dims = decoder.model.dims
    candidates = [(layer, head) for layer in range(dims["decoder_layers"])
                  for head in range(dims["decoder_attention_heads"])]
    decoded = []
    for window in windows:
        audio = np.zeros(data.SR * 30, np.float32)
        audio[:len(window.audio)] = window.audio[:data.SR * 30]
        tokens, _, attention = decoder.decode(audio, forced=_forced_tokens(window, tok))
        decoded.append((tokens, attention, window.words()))

    def error(heads):
        return float(np.mean([_start_error(alignment.words_with_times(t, a, heads, tok), w)
                              for t, a, w in decoded]))

    ranked = sorted(candidates, key=lambda h: error([h]))
    chosen, best = [ranked[0]], error([ranked[0]])
    for head in ranked[1:limit]:
        trial = error(chosen + [head])
        if trial < best:
            chosen, best = chosen + [head], trial
    return sorted(chosen), best * 1000
