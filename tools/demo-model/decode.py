"""Greedy decoding of one 30-second window in PyTorch, with the logits rules the engine applies
to a transcription (timestamp rules, no suppressed tokens), so that its tokens can be compared
with the engine's. Keeps every step's cross-attention weights for word alignment.
"""

import math

import torch
import torch.nn.functional as F

import features

CONTEXT = 224


class WindowDecoder:
    def __init__(self, model, tokenizer):
        self.model = model.eval()
        self.tok = tokenizer
        self.vocabulary = model.dims["vocab_size"]

    def encode(self, audio):
        """audio: 480 000 float32 samples -> encoder output [1, 1500, state]."""
        mel = features.log_mel(torch.as_tensor(audio, dtype=torch.float32)[None])
        with torch.no_grad():
            return self.model.encoder(mel)

    def _step(self, token, position, cache, cross):
        """One decoder step with the self-attention keys and values of earlier steps in
        `cache`; returns (logits, cross-attention weights [layers, heads, frames])."""
        decoder = self.model.decoder
        x = (decoder.embed_tokens.weight[token] + decoder.embed_positions.weight[position])[None, None]
        weights = []
        for index, layer in enumerate(decoder.layers):
            attention = layer.self_attn
            h = layer.self_attn_layer_norm(x)
            k, v = attention.k_proj(h), attention.v_proj(h)
            if index < len(cache):
                cache[index] = (torch.cat([cache[index][0], k], 1), torch.cat([cache[index][1], v], 1))
            else:
                cache.append((k, v))
            x = x + _attend(attention, attention.q_proj(h), *cache[index])[0]
            cross_attention = layer.encoder_attn
            out, w = _attend(cross_attention, cross_attention.q_proj(layer.encoder_attn_layer_norm(x)),
                             *cross[index])
            x = x + out
            weights.append(w[0, :, 0])
            x = x + layer.fc2(F.gelu(layer.fc1(layer.final_layer_norm(x))))
        logits = decoder.layer_norm(x)[0, 0] @ decoder.embed_tokens.weight.t()
        return logits, torch.stack(weights)

    def decode(self, audio, language="cs", timestamps=True, forced=None):
        """Greedy tokens of the window (prompt first, end of text last when reached), their
        log-probabilities, and the cross-attention weights of the step that read each position
        ([positions, layers, heads, frames]). With `forced`, those tokens are read instead of
        chosen (teacher forcing), for measuring alignment against known text. The margin of
        each choice (its log-probability above the runner-up's) is kept in `self.margins`."""
        tok = self.tok
        encoded = self.encode(audio)
        with torch.no_grad():
            cross = [(layer.encoder_attn.k_proj(encoded), layer.encoder_attn.v_proj(encoded))
                     for layer in self.model.decoder.layers]
            tokens = [tok.sot, tok.language(language), tok.transcribe]
            if not timestamps:
                tokens.append(tok.no_timestamps)
            prompt = len(tokens)
            log_probs, attention, cache = [], [], []
            self.margins = []
            position = 0
            while position < CONTEXT - 1:
                logits, weights = self._step(tokens[position], position, cache, cross)
                attention.append(weights)
                position += 1
                if position < prompt:
                    continue
                if forced is not None:
                    if position - prompt >= len(forced):
                        break
                    chosen = forced[position - prompt]
                    log_probs.append(float(F.log_softmax(logits.float(), -1)[chosen]))
                    tokens.append(chosen)
                    continue
                logits = logits.float().clone()
                if timestamps:
                    apply_timestamp_rules(logits, tokens, prompt, tok)
                scores = F.log_softmax(logits, -1)
                chosen = int(torch.argmax(logits))
                best = torch.topk(scores, 2).values
                self.margins.append(float(best[0] - best[1]))
                log_probs.append(float(scores[chosen]))
                tokens.append(chosen)
                if chosen == tok.eot:
                    break
        return tokens, log_probs, torch.stack(attention)


def _attend(attention, q, k, v):
    heads = attention.heads
    split = lambda t: t.view(t.shape[0], t.shape[1], heads, -1).transpose(1, 2)  # noqa: E731
    qh, kh, vh = split(q), split(k), split(v)
    weights = torch.softmax((qh / math.sqrt(qh.shape[-1])) @ kh.transpose(-1, -2), dim=-1)
    context = (weights @ vh).transpose(1, 2).reshape(q.shape)
    return attention.out_proj(context), weights


def apply_timestamp_rules(logits, tokens, sample_begin, tok):
    """The engine's timestamp rules for a multilingual model without an initial-timestamp
    limit: no <|notimestamps|>; timestamps in pairs; never going back in time; only
    timestamps when they outweigh every text token."""
    forbidden = float("-inf")
    time_begin = tok.timestamp_begin
    logits[tok.no_timestamps] = forbidden
    sampled = tokens[sample_begin:]
    if sampled:
        last = sampled[-1] >= time_begin
        second_last = len(sampled) < 2 or sampled[-2] >= time_begin
        if last:
            if second_last:
                logits[time_begin:] = forbidden
            else:
                logits[:tok.eot] = forbidden
        stamps = [t for t in sampled if t >= time_begin]
        if stamps:
            end = stamps[-1] if (last and not second_last) else stamps[-1] + 1
            logits[time_begin:end] = forbidden
    if torch.logsumexp(logits[time_begin:], 0) > logits[:time_begin].max():
        logits[:time_begin] = forbidden
