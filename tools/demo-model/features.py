"""Log-mel features as the engine computes them, batched in PyTorch for training.

The filters come from the reference implementation the engine is tested against; a window of
any length is transformed as the engine transforms a padded 30-second window.
"""

import sys
from pathlib import Path

import numpy as np
import torch

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "reference"))
import whisper_reference  # noqa: E402

N_FFT = whisper_reference.N_FFT
HOP = whisper_reference.HOP_LENGTH
_FILTERS = {}


def log_mel(audio, n_mels=80):
    """audio [B, samples] (float32) -> [B, n_mels, samples / 160] log-mel features."""
    if n_mels not in _FILTERS:
        _FILTERS[n_mels] = torch.from_numpy(whisper_reference.mel_filters(n_mels)).float()
    window = torch.hann_window(N_FFT, periodic=True)
    spectrum = torch.stft(audio, N_FFT, HOP, window=window, center=True, pad_mode="reflect",
                          return_complex=True)
    power = spectrum.abs() ** 2
    power = power[..., :audio.shape[-1] // HOP]  # the last frame is dropped
    mel = _FILTERS[n_mels] @ power
    log_spec = torch.log10(torch.clamp(mel, min=1e-10))
    peak = log_spec.amax(dim=(1, 2), keepdim=True)
    log_spec = torch.maximum(log_spec, peak - 8.0)
    return (log_spec + 4.0) / 4.0


def matches_reference(seed=0):
    """Largest difference from the float64 reference on a random 30-second window."""
    audio = np.random.default_rng(seed).standard_normal(whisper_reference.WINDOW_SAMPLES) * 0.1
    ours = log_mel(torch.from_numpy(audio.astype(np.float32))[None])[0].double().numpy()
    return float(np.abs(ours - whisper_reference.log_mel_spectrogram(audio, 80)).max())
