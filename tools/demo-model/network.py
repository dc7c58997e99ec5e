"""The Whisper network the engine runs, as a trainable PyTorch module.

Parameter names are those of the published transformers checkpoints (without the leading
"model."), so a state dict exports to a checkpoint that the engine's converter reads like any
published one. Pre-norm transformer, erf GELU, sinusoidal encoder positions, learned decoder
positions, output projection tied to the token embedding.
"""

import math

import torch
import torch.nn.functional as F
from torch import nn


def sinusoids(length, channels, max_timescale=10000):
    """The encoder's fixed positions: sines in the first half of the channels, cosines in the
    second, at geometrically spaced timescales."""
    increment = math.log(max_timescale) / (channels // 2 - 1)
    inverse = torch.exp(-increment * torch.arange(channels // 2, dtype=torch.float64))
    scaled = torch.arange(length, dtype=torch.float64)[:, None] * inverse[None, :]
    return torch.cat([torch.sin(scaled), torch.cos(scaled)], dim=1).float()


class Attention(nn.Module):
    def __init__(self, state, heads):
        super().__init__()
        self.heads = heads
        self.q_proj = nn.Linear(state, state)
        self.k_proj = nn.Linear(state, state, bias=False)
        self.v_proj = nn.Linear(state, state)
        self.out_proj = nn.Linear(state, state)

    def _split(self, x):  # [B, T, state] -> [B, heads, T, head_dim]
        return x.view(x.shape[0], x.shape[1], self.heads, -1).transpose(1, 2)

    def forward(self, x, source=None, mask=None, keep_weights=False):
        """Self-attention when `source` is None, else attention over `source`. `mask` is added
        to the scores. Returns (output, weights [B, heads, Tq, Tk] or None)."""
        source = x if source is None else source
        q = self._split(self.q_proj(x))
        k = self._split(self.k_proj(source))
        v = self._split(self.v_proj(source))
        scores = (q * (1.0 / math.sqrt(q.shape[-1]))) @ k.transpose(-1, -2)
        if mask is not None:
            scores = scores + mask
        weights = torch.softmax(scores, dim=-1)
        context = (weights @ v).transpose(1, 2).reshape(x.shape)
        return self.out_proj(context), (weights if keep_weights else None)


class EncoderLayer(nn.Module):
    def __init__(self, state, heads):
        super().__init__()
        self.self_attn = Attention(state, heads)
        self.self_attn_layer_norm = nn.LayerNorm(state)
        self.fc1 = nn.Linear(state, 4 * state)
        self.fc2 = nn.Linear(4 * state, state)
        self.final_layer_norm = nn.LayerNorm(state)

    def forward(self, x):
        x = x + self.self_attn(self.self_attn_layer_norm(x))[0]
        return x + self.fc2(F.gelu(self.fc1(self.final_layer_norm(x))))


class DecoderLayer(nn.Module):
    def __init__(self, state, heads):
        super().__init__()
        self.self_attn = Attention(state, heads)
        self.self_attn_layer_norm = nn.LayerNorm(state)
        self.encoder_attn = Attention(state, heads)
        self.encoder_attn_layer_norm = nn.LayerNorm(state)
        self.fc1 = nn.Linear(state, 4 * state)
        self.fc2 = nn.Linear(4 * state, state)
        self.final_layer_norm = nn.LayerNorm(state)

    def forward(self, x, audio, mask, keep_weights):
        x = x + self.self_attn(self.self_attn_layer_norm(x), mask=mask)[0]
        out, weights = self.encoder_attn(self.encoder_attn_layer_norm(x), audio,
                                         keep_weights=keep_weights)
        x = x + out
        return x + self.fc2(F.gelu(self.fc1(self.final_layer_norm(x)))), weights


class Encoder(nn.Module):
    def __init__(self, dims):
        super().__init__()
        state = dims["d_model"]
        self.conv1 = nn.Conv1d(dims["num_mel_bins"], state, 3, padding=1)
        self.conv2 = nn.Conv1d(state, state, 3, stride=2, padding=1)
        self.embed_positions = nn.Embedding(dims["max_source_positions"], state)
        self.embed_positions.weight.data.copy_(sinusoids(dims["max_source_positions"], state))
        self.embed_positions.weight.requires_grad_(False)
        self.layers = nn.ModuleList(
            EncoderLayer(state, dims["encoder_attention_heads"])
            for _ in range(dims["encoder_layers"]))
        self.layer_norm = nn.LayerNorm(state)

    def forward(self, mel, first_position=0):
        """mel [B, n_mels, frames] -> [B, frames / 2, state]. A crop of a window takes the
        positions it has in the window, from `first_position` on."""
        x = F.gelu(self.conv1(mel))
        # GELU on a contiguous tensor: PyTorch 1.13's GELU backward on a transposed view
        # gives wrong gradients (huge or NaN) on several threads.
        x = F.gelu(self.conv2(x).transpose(1, 2).contiguous())
        x = x + self.embed_positions.weight[first_position:first_position + x.shape[1]]
        for layer in self.layers:
            x = layer(x)
        return self.layer_norm(x)


class Decoder(nn.Module):
    def __init__(self, dims):
        super().__init__()
        state = dims["d_model"]
        self.embed_tokens = nn.Embedding(dims["vocab_size"], state)
        self.embed_positions = nn.Embedding(dims["max_target_positions"], state)
        self.layers = nn.ModuleList(
            DecoderLayer(state, dims["decoder_attention_heads"])
            for _ in range(dims["decoder_layers"]))
        self.layer_norm = nn.LayerNorm(state)
        nn.init.normal_(self.embed_tokens.weight, std=0.02)
        nn.init.normal_(self.embed_positions.weight, std=0.01)

    def forward(self, tokens, audio, keep_weights=False):
        """tokens [B, T], audio [B, frames, state] -> (logits [B, T, vocab], cross-attention
        weights per layer [B, heads, T, frames] when kept)."""
        length = tokens.shape[1]
        x = self.embed_tokens(tokens) + self.embed_positions.weight[:length]
        mask = torch.full((length, length), float("-inf"), device=tokens.device).triu(1)
        weights = []
        for layer in self.layers:
            x, layer_weights = layer(x, audio, mask, keep_weights)
            weights.append(layer_weights)
        logits = self.layer_norm(x) @ self.embed_tokens.weight.t()
        return logits, weights


class Whisper(nn.Module):
    def __init__(self, dims):
        super().__init__()
        self.dims = dict(dims)
        self.encoder = Encoder(dims)
        self.decoder = Decoder(dims)

    def forward(self, mel, tokens, first_position=0, keep_weights=False):
        return self.decoder(tokens, self.encoder(mel, first_position), keep_weights)
