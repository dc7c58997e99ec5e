"""The demo model as a published checkpoint: export of a training state into the transformers
layout (config.json, generation_config.json, tokenizer files, model.safetensors in float16), and
loading either form back into the PyTorch network."""

import json
import sys
from pathlib import Path

import numpy as np
import torch

import network
import tokenizer as bpe

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "reference"))
import whisper_reference  # noqa: E402


def model_config(dims, tok):
    return {"architectures": ["WhisperForConditionalGeneration"], "model_type": "whisper",
            "activation_function": "gelu", "num_mel_bins": dims["num_mel_bins"],
            "max_source_positions": dims["max_source_positions"], "d_model": dims["d_model"],
            "encoder_attention_heads": dims["encoder_attention_heads"],
            "encoder_layers": dims["encoder_layers"], "encoder_ffn_dim": 4 * dims["d_model"],
            "vocab_size": dims["vocab_size"],
            "max_target_positions": dims["max_target_positions"],
            "decoder_attention_heads": dims["decoder_attention_heads"],
            "decoder_layers": dims["decoder_layers"], "decoder_ffn_dim": 4 * dims["d_model"],
            "scale_embedding": False, "tie_word_embeddings": True, "bos_token_id": tok.eot,
            "eos_token_id": tok.eot, "pad_token_id": tok.eot,
            "decoder_start_token_id": tok.sot, "torch_dtype": "float16"}


def generation_config(dims, tok, heads):
    languages = {f"<|{code}|>": tok.language(code) for code in bpe.LANGUAGES}
    return {"alignment_heads": [list(h) for h in heads], "decoder_start_token_id": tok.sot,
            "eos_token_id": tok.eot, "pad_token_id": tok.eot, "is_multilingual": True,
            "lang_to_id": languages,
            "task_to_id": {"transcribe": tok.transcribe,
                           "translate": tok.special["<|translate|>"]},
            "no_timestamps_token_id": tok.no_timestamps, "max_initial_timestamp_index": 50,
            "max_length": dims["max_target_positions"]}


def export(model, tok, heads, folder):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    dims = model.dims
    (folder / "config.json").write_text(json.dumps(model_config(dims, tok), indent=2) + "\n")
    (folder / "generation_config.json").write_text(
        json.dumps(generation_config(dims, tok, heads), indent=2) + "\n")
    bpe.write_files(tok, folder)
    tensors = {"model." + name: value.detach().float().numpy().astype(np.float16)
               for name, value in model.state_dict().items()}
    whisper_reference.write_safetensors(folder / "model.safetensors", tensors, {"format": "pt"})


def load(path, work=None):
    """(model, tokenizer, alignment heads) of a checkpoint folder or a training state file
    (whose tokenizer lies in WORK/tokenizer and which has no heads chosen yet: all heads of the
    decoder's upper half stand in)."""
    path = Path(path)
    if path.is_dir():
        config = json.loads((path / "config.json").read_text())
        dims = {key: config[key] for key in (
            "d_model", "num_mel_bins", "max_source_positions", "encoder_attention_heads",
            "encoder_layers", "vocab_size", "max_target_positions", "decoder_attention_heads",
            "decoder_layers")}
        model = network.Whisper(dims)
        tensors, _ = whisper_reference.read_safetensors(path / "model.safetensors")
        state = {name.removeprefix("model."): torch.from_numpy(value.astype(np.float32))
                 for name, value in tensors.items()}
        model.load_state_dict(state)
        heads = [tuple(h) for h in json.loads(
            (path / "generation_config.json").read_text())["alignment_heads"]]
        return model, bpe.read_files(path), heads
    state = torch.load(path)
    model = network.Whisper(state["dims"])
    model.load_state_dict(state["model"])
    layers, count = state["dims"]["decoder_layers"], state["dims"]["decoder_attention_heads"]
    heads = [(layer, head) for layer in range(layers // 2, layers) for head in range(count)]
    return model, bpe.read_files(Path(work) / "tokenizer"), heads
