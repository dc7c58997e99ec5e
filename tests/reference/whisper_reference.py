"""Independent PyTorch reference of the engine's Whisper network.

Reads our model folders (safetensors bundles, see docs/model-bundles.md) and computes the outputs
of the MelSpectrogram, AudioEncoder and TextDecoder models with the same feature semantics as the
native runtime. Written from the published architecture; numerics are float64 by default so that
the reference itself adds no measurable error, float32/bfloat16 for benchmarking.

Run with /usr/bin/python3 (Debian's python3-torch and python3-numpy).
"""

import json
import math
import struct
from pathlib import Path

import numpy as np
import torch
import torch.nn.functional as F

SAMPLE_RATE = 16000
N_FFT = 400
HOP_LENGTH = 160
WINDOW_SAMPLES = 480000
MEL_FRAMES = 3000
KV_CACHE_LENGTH = 224

_SAFETENSORS_DTYPES = {
    "F64": np.float64,
    "F32": np.float32,
    "F16": np.float16,
    "I32": np.int32,
    "I8": np.int8,
    "U8": np.uint8,
}


# ----------------------------------------------------------------------------------------------
# safetensors


def read_safetensors(path):
    """Returns ({name: numpy array}, metadata dict) of a safetensors file. Tensors are read one
    by one into their own arrays, so a large file is never held twice in memory."""
    tensors = {}
    with open(path, "rb") as source:
        (header_length,) = struct.unpack("<Q", source.read(8))
        header = json.loads(source.read(header_length).decode("utf-8"))
        data_start = 8 + header_length
        metadata = header.pop("__metadata__", {}) or {}
        for name, entry in header.items():
            begin, end = entry["data_offsets"]
            source.seek(data_start + begin)
            dtype = np.uint16 if entry["dtype"] == "BF16" else _SAFETENSORS_DTYPES[entry["dtype"]]
            array = np.empty((end - begin) // np.dtype(dtype).itemsize, dtype=dtype)
            if source.readinto(memoryview(array).cast("B")) != end - begin:
                raise ValueError(f"{path}: tensor {name} is truncated")
            if entry["dtype"] == "BF16":
                array = (array.astype(np.uint32) << 16).view(np.float32)
            tensors[name] = array.reshape(entry["shape"])
    return tensors, metadata


def write_safetensors(path, tensors, metadata):
    """Writes {name: numpy array} with string metadata as a safetensors file."""
    names = {np.dtype(v): k for k, v in _SAFETENSORS_DTYPES.items()}
    header = {"__metadata__": metadata}
    blobs = []
    offset = 0
    for name in sorted(tensors):
        array = np.ascontiguousarray(tensors[name])
        blob = array.tobytes()
        header[name] = {
            "dtype": names[array.dtype],
            "shape": list(array.shape),
            "data_offsets": [offset, offset + len(blob)],
        }
        blobs.append(blob)
        offset += len(blob)
    header_bytes = json.dumps(header, separators=(",", ":")).encode("utf-8")
    header_bytes += b" " * ((8 - len(header_bytes) % 8) % 8)
    with open(path, "wb") as out:
        out.write(struct.pack("<Q", len(header_bytes)))
        out.write(header_bytes)
        for blob in blobs:
            out.write(blob)


def load_bundle(folder, dtype=torch.float64):
    """Loads `<Name>.mlmodelc/model.safetensors`: (description, {name: weights of `dtype`}),
    int8 matrices multiplied by their per-row scales."""
    tensors, metadata = read_safetensors(Path(folder) / "model.safetensors")
    description = json.loads(metadata["description"])
    weights = {}
    for name in list(tensors):
        if name.endswith(".scale"):
            continue
        values = torch.from_numpy(tensors.pop(name)).to(dtype)
        scale = tensors.get(name + ".scale")
        if scale is not None:
            values = values * torch.from_numpy(scale).to(dtype).reshape(-1, 1)
        weights[name] = values
    return description, weights


# ----------------------------------------------------------------------------------------------
# log-mel front end


def hz_to_mel(hz):
    """Slaney mel scale: linear below 1 kHz (200/3 Hz per mel), logarithmic above."""
    hz = np.asarray(hz, dtype=np.float64)
    f_sp = 200.0 / 3.0
    min_log_hz = 1000.0
    min_log_mel = min_log_hz / f_sp
    log_step = math.log(6.4) / 27.0
    linear = hz / f_sp
    logarithmic = min_log_mel + np.log(np.maximum(hz, min_log_hz) / min_log_hz) / log_step
    return np.where(hz >= min_log_hz, logarithmic, linear)


def mel_to_hz(mel):
    mel = np.asarray(mel, dtype=np.float64)
    f_sp = 200.0 / 3.0
    min_log_hz = 1000.0
    min_log_mel = min_log_hz / f_sp
    log_step = math.log(6.4) / 27.0
    linear = mel * f_sp
    logarithmic = min_log_hz * np.exp(log_step * (mel - min_log_mel))
    return np.where(mel >= min_log_mel, logarithmic, linear)


def mel_filters(n_mels, sample_rate=SAMPLE_RATE, n_fft=N_FFT):
    """Triangular filters on the Slaney mel scale from 0 Hz to Nyquist, area-normalised."""
    bin_hz = np.linspace(0.0, sample_rate / 2.0, n_fft // 2 + 1)
    edges_hz = mel_to_hz(np.linspace(hz_to_mel(0.0), hz_to_mel(sample_rate / 2.0), n_mels + 2))
    filters = np.zeros((n_mels, bin_hz.size))
    for m in range(n_mels):
        lower, centre, upper = edges_hz[m], edges_hz[m + 1], edges_hz[m + 2]
        rising = (bin_hz - lower) / (centre - lower)
        falling = (upper - bin_hz) / (upper - centre)
        filters[m] = np.maximum(0.0, np.minimum(rising, falling)) * (2.0 / (upper - lower))
    return filters


def log_mel_spectrogram(audio, n_mels):
    """Whisper log-mel features [n_mels, 3000] (float64) of one 480 000-sample window."""
    audio = np.asarray(audio, dtype=np.float64)
    assert audio.shape == (WINDOW_SAMPLES,)
    window = 0.5 - 0.5 * np.cos(2.0 * np.pi * np.arange(N_FFT) / N_FFT)  # periodic Hann
    padded = np.pad(audio, N_FFT // 2, mode="reflect")
    n_frames = 1 + (padded.size - N_FFT) // HOP_LENGTH
    starts = np.arange(n_frames) * HOP_LENGTH
    frames = padded[starts[:, None] + np.arange(N_FFT)[None, :]] * window
    power = np.abs(np.fft.rfft(frames, axis=1)) ** 2  # [frames, 201]
    power = power[:MEL_FRAMES]  # the last frame is dropped
    mel = mel_filters(n_mels) @ power.T
    log_spec = np.log10(np.maximum(mel, 1e-10))
    log_spec = np.maximum(log_spec, log_spec.max() - 8.0)
    return (log_spec + 4.0) / 4.0


# ----------------------------------------------------------------------------------------------
# network


class Numerics:
    """Compute precision: every operation runs in `dtype`. `matmul_dtype` additionally rounds
    both operands of every matrix product and convolution to that type while accumulating in
    `dtype`: bfloat16 there emulates kernels that multiply bf16 values with float32
    accumulation."""

    def __init__(self, dtype=torch.float64, matmul_dtype=None):
        self.dtype = dtype
        self.matmul_dtype = matmul_dtype

    def activation(self, tensor):
        if self.matmul_dtype is None:
            return tensor
        return tensor.to(self.matmul_dtype).to(self.dtype)

    def storage_dtype(self):
        """Weights are dequantised in float64 for the float64 reference, else in float32."""
        return torch.float64 if self.dtype == torch.float64 else torch.float32

    def weight(self, tensor):
        return self.activation(tensor.to(self.dtype)).contiguous()


class Linear:
    def __init__(self, weights, prefix, numerics, bias=True):
        self.n = numerics
        self.weight_t = numerics.weight(weights[prefix + ".weight"]).t()
        b = weights.get(prefix + ".bias") if bias else None
        self.bias = None if b is None else b.to(numerics.dtype)

    def __call__(self, x):
        y = self.n.activation(x) @ self.weight_t
        return y if self.bias is None else y + self.bias


class LayerNorm:
    def __init__(self, weights, prefix, numerics):
        self.weight = weights[prefix + ".weight"].to(numerics.dtype)
        self.bias = weights[prefix + ".bias"].to(numerics.dtype)

    def __call__(self, x):
        return F.layer_norm(x, x.shape[-1:], self.weight, self.bias, 1e-5)


class Attention:
    def __init__(self, weights, prefix, n_head, numerics):
        self.n = numerics
        self.n_head = n_head
        self.q = Linear(weights, prefix + ".q_proj", numerics)
        self.k = Linear(weights, prefix + ".k_proj", numerics, bias=False)
        self.v = Linear(weights, prefix + ".v_proj", numerics)
        self.out = Linear(weights, prefix + ".out_proj", numerics)

    def split(self, x):  # [T, state] -> [heads, T, head_dim]
        return x.reshape(x.shape[0], self.n_head, -1).transpose(0, 1)

    def attend(self, q, k, v, mask=None):
        """q [Tq, state], k/v [Tk, state] -> (output [Tq, state], weights [heads, Tq, Tk])."""
        qh, kh, vh = self.split(q), self.split(k), self.split(v)
        scale = 1.0 / math.sqrt(qh.shape[-1])
        scores = self.n.activation(qh * scale) @ self.n.activation(kh).transpose(1, 2)
        if mask is not None:
            scores = scores + mask
        probabilities = torch.softmax(scores, dim=-1)
        context = self.n.activation(probabilities) @ self.n.activation(vh)
        context = context.transpose(0, 1).reshape(q.shape[0], -1)
        return self.out(context), probabilities


class MLP:
    def __init__(self, weights, prefix, numerics):
        self.fc1 = Linear(weights, prefix + ".fc1", numerics)
        self.fc2 = Linear(weights, prefix + ".fc2", numerics)

    def __call__(self, x):
        return self.fc2(F.gelu(self.fc1(x)))


class AudioEncoder:
    def __init__(self, bundle_folder, numerics=None):
        self.n = numerics or Numerics()
        self.description, w = load_bundle(bundle_folder, self.n.storage_dtype())
        dims = self.description["dims"]
        self.conv1_w = self.n.weight(w["encoder.conv1.weight"])
        self.conv1_b = w["encoder.conv1.bias"].to(self.n.dtype)
        self.conv2_w = self.n.weight(w["encoder.conv2.weight"])
        self.conv2_b = w["encoder.conv2.bias"].to(self.n.dtype)
        self.positions = w["encoder.embed_positions.weight"].to(self.n.dtype)
        self.layers = []
        for i in range(dims["n_audio_layer"]):
            p = f"encoder.layers.{i}"
            self.layers.append(
                (
                    LayerNorm(w, p + ".self_attn_layer_norm", self.n),
                    Attention(w, p + ".self_attn", dims["n_audio_head"], self.n),
                    LayerNorm(w, p + ".final_layer_norm", self.n),
                    MLP(w, p, self.n),
                )
            )
        self.final_norm = LayerNorm(w, "encoder.layer_norm", self.n)

    def _conv(self, x, weight, bias, stride):
        y = F.conv1d(self.n.activation(x)[None], weight, None, stride=stride, padding=1)[0]
        return y + bias[:, None]

    def __call__(self, mel):
        """mel [n_mels, 3000] -> encoder output [state, 1500] (float tensor)."""
        x = torch.as_tensor(mel).to(self.n.dtype)
        x = F.gelu(self._conv(x, self.conv1_w, self.conv1_b, 1))
        x = F.gelu(self._conv(x, self.conv2_w, self.conv2_b, 2))
        x = x.t() + self.positions  # [1500, state]
        for attn_norm, attn, mlp_norm, mlp in self.layers:
            h = attn_norm(x)
            x = x + attn.attend(attn.q(h), attn.k(h), attn.v(h))[0]
            x = x + mlp(mlp_norm(x))
        return self.final_norm(x).t()


class TextDecoder:
    def __init__(self, bundle_folder, numerics=None):
        self.n = numerics or Numerics()
        self.description, w = load_bundle(bundle_folder, self.n.storage_dtype())
        dims = self.description["dims"]
        self.n_layer = dims["n_text_layer"]
        self.state = dims["n_text_state"]
        self.alignment_heads = [tuple(pair) for pair in self.description["alignment_heads"]]
        self.token_embedding = w["decoder.embed_tokens.weight"].to(self.n.dtype)
        self.output_t = self.n.weight(w["decoder.embed_tokens.weight"]).t()
        self.positions = w["decoder.embed_positions.weight"].to(self.n.dtype)
        self.layers = []
        for i in range(self.n_layer):
            p = f"decoder.layers.{i}"
            self.layers.append(
                (
                    LayerNorm(w, p + ".self_attn_layer_norm", self.n),
                    Attention(w, p + ".self_attn", dims["n_text_head"], self.n),
                    LayerNorm(w, p + ".encoder_attn_layer_norm", self.n),
                    Attention(w, p + ".encoder_attn", dims["n_text_head"], self.n),
                    LayerNorm(w, p + ".final_layer_norm", self.n),
                    MLP(w, p, self.n),
                )
            )
        self.final_norm = LayerNorm(w, "decoder.layer_norm", self.n)

    def cross_attention_kv(self, encoder_output):
        """Per layer (keys, values) [1500, state] of one window's encoder output [state, 1500]:
        they depend only on the window, so they are computed once per window."""
        enc = torch.as_tensor(encoder_output).to(self.n.dtype).t()
        return [(layer[3].k(enc), layer[3].v(enc)) for layer in self.layers]

    def step(
        self,
        input_id,
        cache_length,
        key_cache,
        value_cache,
        update_mask,
        padding_mask,
        cross_kv,
    ):
        """One decoder step with the model's feature semantics.

        key_cache/value_cache [n_layer*state, 224]; update_mask [224] (1 where the current
        token's key/value take the place of the cache entry); padding_mask [224] (added to the
        self-attention scores: 0 to attend, large negative to ignore). Returns a dict with
        logits [n_vocab], key_updates/value_updates [n_layer*state], alignment [1500].
        """
        dt = self.n.dtype
        key_cache = torch.as_tensor(key_cache).to(dt)
        value_cache = torch.as_tensor(value_cache).to(dt)
        take_new = torch.as_tensor(update_mask).to(dt)[:, None]
        mask = torch.as_tensor(padding_mask).to(dt)
        x = (self.token_embedding[input_id] + self.positions[cache_length])[None]
        key_updates, value_updates = [], []
        alignment = []
        for index, (sa_norm, sa, ca_norm, ca, mlp_norm, mlp) in enumerate(self.layers):
            channels = slice(index * self.state, (index + 1) * self.state)
            h = sa_norm(x)
            q, k, v = sa.q(h), sa.k(h), sa.v(h)
            key_updates.append(k[0])
            value_updates.append(v[0])
            keys = key_cache[channels].t() * (1 - take_new) + k * take_new
            values = value_cache[channels].t() * (1 - take_new) + v * take_new
            x = x + sa.attend(q, keys, values, mask)[0]
            cross_keys, cross_values = cross_kv[index]
            out, weights = ca.attend(ca.q(ca_norm(x)), cross_keys, cross_values)
            x = x + out
            heads = [head for layer, head in self.alignment_heads if layer == index]
            alignment += [weights[head, 0] for head in heads]
            x = x + mlp(mlp_norm(x))
        h = self.n.activation(self.final_norm(x))
        logits = (h @ self.output_t)[0]
        return {
            "logits": logits,
            "key_updates": torch.cat(key_updates),
            "value_updates": torch.cat(value_updates),
            "alignment": torch.stack(alignment).mean(dim=0),
        }


class WhisperReference:
    """The three models of a model folder."""

    def __init__(self, model_folder, numerics=None):
        folder = Path(model_folder)
        self.encoder = AudioEncoder(folder / "AudioEncoder.mlmodelc", numerics)
        self.decoder = TextDecoder(folder / "TextDecoder.mlmodelc", numerics)
        self.n_mels = self.encoder.description["dims"]["n_mels"]

    def mel(self, audio):
        return log_mel_spectrogram(audio, self.n_mels)


def to_float16(tensor):
    """Rounds like a float16 model output does."""
    return torch.as_tensor(tensor).to(torch.float16).to(torch.float64)
