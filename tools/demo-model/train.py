#!/usr/bin/env python3
"""Trains the demo model: a small Whisper network on synthetic Czech speech.

    tools/demo-model/train.py --work build/demo-model [--hours-hint 3]

Resumable: the state is saved to WORK/state.pt every few minutes (and on Ctrl+C), and a new run
with the same WORK goes on from there. Runs at the lowest CPU priority. The schedule is in steps
(fixed seeds, so a run is repeatable): first 10-second crops of the 30-second window, which
cost a tenth of a whole window, then whole windows as the engine feeds them.
"""

import argparse
import json
import math
import os
import random
import signal
import sys
import time
from pathlib import Path

import numpy as np
import torch
import torch.nn.functional as F

sys.path.insert(0, str(Path(__file__).resolve().parent))
import checkpoint  # noqa: E402
import corpus  # noqa: E402
import data  # noqa: E402
import features  # noqa: E402
import network  # noqa: E402
import speech  # noqa: E402
import tokenizer as bpe  # noqa: E402

MERGES = 800
HELD_OUT_SENTENCES = 300


def model_dims(vocabulary_size, width, heads, layers):
    return {"d_model": width, "num_mel_bins": 80, "max_source_positions": 1500,
            "encoder_attention_heads": heads, "encoder_layers": layers,
            "vocab_size": vocabulary_size, "max_target_positions": 448,
            "decoder_attention_heads": heads, "decoder_layers": layers}


def prepare(work):
    """The tokenizer (learnt once from training sentences) and every word clip of every
    voice setting, synthesised two at a time."""
    work.mkdir(parents=True, exist_ok=True)
    tokenizer_folder = work / "tokenizer"
    if not (tokenizer_folder / "tokenizer.json").exists():
        sentences = corpus.TrainingSentences(corpus.held_out_sentences(HELD_OUT_SENTENCES), 7)
        texts = [" " + sentences.next() for _ in range(30000)]
        bpe.write_files(bpe.learn(texts, MERGES), tokenizer_folder)
    settings = [(v, r, p) for v in speech.TRAINING_VARIANTS + speech.HELD_OUT_VARIANTS
                for r in speech.RATES for p in speech.PITCHES]
    import multiprocessing
    with multiprocessing.Pool(2) as pool:
        for done, _ in enumerate(pool.imap_unordered(_synthesise, settings), 1):
            print(f"\rvoices {done}/{len(settings)}", end="", file=sys.stderr, flush=True)
    print(file=sys.stderr)
    return bpe.read_files(tokenizer_folder)


def _synthesise(setting):
    voices = speech.WordVoices(corpus.vocabulary(), _WORK[0] / "words")
    voices.clips(*setting)


_WORK = [None]


class Schedule:
    """Phases of (steps, crop seconds, windows per step), then the learning rate: linear
    warm-up, cosine decay to a tenth of a percent. With `last_peak`, the last phase (whole
    windows) decays from a peak of its own instead, so that it still learns what a crop
    cannot teach (attention over the whole window) after the crops' schedule has run out."""

    def __init__(self, phases, peak_lr, warmup, last_peak=None):
        self.phases = phases
        self.total = sum(p[0] for p in phases)
        self.peak_lr = peak_lr
        self.warmup = warmup
        self.last_peak = last_peak

    def phase(self, step):
        for steps, crop, batch in self.phases:
            if step < steps:
                return crop, batch
            step -= steps
        return self.phases[-1][1:]

    def lr(self, step):
        if step < self.warmup:
            return self.peak_lr * (step + 1) / self.warmup
        end, peak, start = self.total, self.peak_lr, self.warmup
        if self.last_peak:
            last_start = self.total - self.phases[-1][0]
            if step >= last_start:
                start, peak = last_start, self.last_peak
            else:
                end = last_start
        progress = (step - start) / max(1, end - start)
        return peak * (0.001 + 0.999 * 0.5 * (1 + math.cos(math.pi * min(1.0, progress))))


def batch_of(maker, tok, count, crop, generator):
    """`count` windows of `crop` seconds at random offsets (or whole windows): mel features,
    decoder inputs, targets, loss weights and the first encoder position."""
    if crop >= data.WINDOW_SECONDS:
        offset = 0.0
    else:
        offset = generator.randrange(0, int((data.WINDOW_SECONDS - crop) / 0.02) + 1) * 0.02
    windows = [maker.make(offset, crop) for _ in range(count)]
    audio = torch.from_numpy(np.stack([w.audio for w in windows]))
    mel = features.log_mel(audio)
    sequences = [data.token_sequence(w, tok, timestamps=generator.random() >= 0.15)
                 for w in windows]
    length = max(len(s[0]) for s in sequences)
    inputs = torch.full((count, length), tok.eot, dtype=torch.long)
    targets = torch.full((count, length), tok.eot, dtype=torch.long)
    weights = torch.zeros((count, length))
    for row, (i, t, w) in enumerate(sequences):
        inputs[row, :len(i)] = torch.tensor(i)
        targets[row, :len(t)] = torch.tensor(t)
        weights[row, :len(w)] = torch.tensor(w)
    spoken = [tok.encode(" " + " ".join(p.text() for p in w.phrases)) if w.phrases else []
              for w in windows]
    frames = int(round(crop / 0.02))  # the encoder's, 20 ms each
    where = torch.zeros((count, length, frames), dtype=torch.bool)
    for row, (window, (i, _, _)) in enumerate(zip(windows, sequences)):
        where[row, :len(i)] = word_frames(window, tok, i, frames)
    return mel, inputs, targets, weights, int(round(offset / 0.02)), spoken, where


def word_frames(window, tok, inputs, frames):
    """[positions, frames]: for each decoder position whose target is a token of a spoken word,
    the encoder frames where that word sounds (nothing elsewhere). The engine times a token by
    the cross-attention of the step that predicts it, so that is the step taught to look there."""
    where = torch.zeros((len(inputs), frames), dtype=torch.bool)
    if tok.no_timestamps in inputs:
        return where
    position = 3  # the prompt's tokens, then the first phrase's start time
    for phrase in window.phrases:
        for word in phrase.words:
            first = max(0, int((word.start - window.offset) / 0.02))
            last = min(frames, int(math.ceil((word.end - window.offset) / 0.02)))
            count = len(tok.encode(" " + word.text))
            # Position p predicts the input at p + 1.
            where[position:position + count, first:last] = True
            position += count
        position += 2  # the phrase's end time and the next one's start time
    return where


def attention_loss(weights, where):
    """How far the last decoder layer's cross-attention (every head) is from spreading evenly over
    the frames of the word each step predicts: the cross-entropy against that even spread, over
    the steps that predict a word. Attention that covers the whole word and nothing else puts the
    warping path's steps from word to word where the words meet, so words start where they were
    spoken; attention merely inside the word can sit anywhere in it."""
    supervised = where.any(-1)
    if not supervised.any():
        return weights.new_zeros(())
    inside = where[:, None].float()
    logs = torch.log(weights.float().clamp_min(1e-6))
    cross_entropy = -(logs * inside).sum(-1) / inside.sum(-1).clamp_min(1.0)  # [B, heads, T]
    return cross_entropy.mean(1)[supervised].mean()


def ctc_loss(head, audio, spoken, blank):
    """Connectionist temporal classification of the encoder's frames against the spoken text:
    a loss on the encoder alone that teaches it where each word sounds, which the decoder's
    cross-attention then finds far sooner. The head is not part of the exported network."""
    log_probs = F.log_softmax(head(audio).float(), dim=-1).transpose(0, 1)
    lengths = torch.tensor([len(s) for s in spoken])
    targets = torch.tensor([t for s in spoken for t in s], dtype=torch.long)
    frames = torch.full((audio.shape[0],), audio.shape[1], dtype=torch.long)
    return F.ctc_loss(log_probs, targets, frames, lengths, blank=blank, zero_infinity=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--work", type=Path, default=Path("build/demo-model"))
    parser.add_argument("--crop-steps", type=int, default=4000)
    parser.add_argument("--window-steps", type=int, default=600)
    parser.add_argument("--crop-batch", type=int, default=16)
    parser.add_argument("--window-batch", type=int, default=8)
    parser.add_argument("--lr", type=float, default=1.5e-3)
    parser.add_argument("--window-lr", type=float,
                        help="peak learning rate of the whole-window phase (default: the "
                             "crops' schedule runs on through it)")
    parser.add_argument("--warmup", type=int, default=500,
                        help="steps of linear learning-rate warm-up (fewer suit a run that "
                             "starts from trained weights)")
    parser.add_argument("--save-minutes", type=float, default=5.0)
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--nice", type=int, default=19,
                        help="CPU priority (19, the lowest, keeps the machine usable)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--ctc-weight", type=float, default=0.3)
    parser.add_argument("--attention-weight", type=float, default=0.0,
                        help="weight of the loss that teaches the last decoder layer's "
                             "cross-attention where each word sounds (0: off)")
    parser.add_argument("--sparse", type=float, default=0.0,
                        help="share of windows with speech starting late and long pauses "
                             "between phrases")
    parser.add_argument("--width", type=int, default=192)
    parser.add_argument("--heads", type=int, default=3)
    parser.add_argument("--layers", type=int, default=3,
                        help="layers of the encoder and of the decoder each")
    parser.add_argument("--init", type=Path,
                        help="start a new run from the weights of an exported checkpoint folder "
                             "(e.g. models/czech-demo) instead of random ones")
    args = parser.parse_args()
    os.nice(args.nice)
    torch.set_num_threads(args.threads)
    work = args.work.resolve()
    _WORK[0] = work
    tok = prepare(work)
    state_path = work / "state.pt"
    state = torch.load(state_path) if state_path.exists() else None
    # A resumed run keeps the network it began with.
    initial = checkpoint.load(args.init)[0] if args.init and not state else None
    if initial:
        dims = initial.dims
    else:
        dims = state["dims"] if state else model_dims(len(tok.vocabulary), args.width,
                                                      args.heads, args.layers)
    schedule = Schedule([(args.crop_steps, 10.0, args.crop_batch),
                         (args.window_steps, 30.0, args.window_batch)], args.lr, args.warmup,
                        args.window_lr)

    torch.manual_seed(args.seed)
    model = network.Whisper(dims)
    if initial:
        model.load_state_dict(initial.state_dict())
    # Classes: the text tokens and a blank.
    ctc_head = torch.nn.Linear(dims["d_model"], tok.text_size() + 1)
    decay = [p for n, p in model.named_parameters() if p.requires_grad and p.dim() >= 2]
    rest = [p for n, p in model.named_parameters() if p.requires_grad and p.dim() < 2]
    optimiser = torch.optim.AdamW([{"params": decay, "weight_decay": 0.01},
                                   {"params": rest, "weight_decay": 0.0}], lr=args.lr,
                                  betas=(0.9, 0.98), eps=1e-6)
    ctc_optimiser = torch.optim.AdamW(ctc_head.parameters(), lr=args.lr, betas=(0.9, 0.98),
                                      eps=1e-6)
    generator = random.Random(args.seed)
    held_out = corpus.held_out_sentences(HELD_OUT_SENTENCES)
    sentences = corpus.TrainingSentences(held_out, args.seed)
    voices = speech.WordVoices(corpus.vocabulary(), work / "words")
    maker = data.WindowMaker(voices, speech.TRAINING_VARIANTS, sentences, generator,
                             sparse=args.sparse)
    step, seconds, history = 0, 0.0, []
    if state:
        model.load_state_dict(state["model"])
        optimiser.load_state_dict(state["optimiser"])
        if "ctc" in state:
            ctc_head.load_state_dict(state["ctc"])
            ctc_optimiser.load_state_dict(state["ctc_optimiser"])
        step, seconds, history = state["step"], state["seconds"], state["history"]
        generator.setstate(state["generator"])
        sentences.generator.setstate(state["sentences"])
        torch.set_rng_state(state["torch"])
        print(f"resuming at step {step} ({seconds / 3600:.2f} h trained)", file=sys.stderr)

    def save():
        temporary = state_path.with_suffix(".tmp")
        torch.save({"model": model.state_dict(), "optimiser": optimiser.state_dict(),
                    "ctc": ctc_head.state_dict(), "ctc_optimiser": ctc_optimiser.state_dict(),
                    "step": step, "seconds": seconds, "history": history, "dims": dims,
                    "generator": generator.getstate(), "sentences": sentences.generator.getstate(),
                    "torch": torch.get_rng_state()}, temporary)
        os.replace(temporary, state_path)

    stop = []
    signal.signal(signal.SIGINT, lambda *_: stop.append(True))
    signal.signal(signal.SIGTERM, lambda *_: stop.append(True))
    last_save = time.time()
    smoothed = None
    smoothed_ctc = None
    smoothed_placed = None
    while step < schedule.total and not stop:
        started = time.time()
        crop, batch = schedule.phase(step)
        for group in optimiser.param_groups + ctc_optimiser.param_groups:
            group["lr"] = schedule.lr(step)
        optimiser.zero_grad()
        ctc_optimiser.zero_grad()
        # Whole windows go through in halves to bound the attention's memory.
        parts = 1 if crop < data.WINDOW_SECONDS else 2
        total_loss = 0.0
        total_ctc = 0.0
        total_placed = 0.0
        for _ in range(parts):
            mel, inputs, targets, weights, first, spoken, where = batch_of(
                maker, tok, batch // parts, crop, generator)
            with torch.autocast("cpu", dtype=torch.bfloat16):
                audio = model.encoder(mel, first)
                logits, attention = model.decoder(inputs, audio,
                                                  keep_weights=args.attention_weight > 0)
            losses = F.cross_entropy(logits.float().transpose(1, 2), targets, reduction="none")
            loss = (losses * weights).sum() / weights.sum()
            alignment = ctc_loss(ctc_head, audio, spoken, tok.text_size())
            placed = (attention_loss(attention[-1], where) if args.attention_weight > 0
                      else torch.zeros(()))
            ((loss + args.ctc_weight * alignment + args.attention_weight * placed) /
             parts).backward()
            total_loss += loss.item() / parts
            total_ctc += alignment.item() / parts
            total_placed += placed.item() / parts
        norm = torch.nn.utils.clip_grad_norm_(
            list(model.parameters()) + list(ctc_head.parameters()), 1.0)
        if not math.isfinite(total_loss) or not torch.isfinite(norm):
            # A step that overflowed leaves the weights as they were.
            print(f"step {step}: loss {total_loss}, gradient norm {norm.item()}: skipped",
                  file=sys.stderr, flush=True)
            continue
        optimiser.step()
        ctc_optimiser.step()
        step += 1
        seconds += time.time() - started
        smoothed = total_loss if smoothed is None else 0.98 * smoothed + 0.02 * total_loss
        smoothed_ctc = total_ctc if smoothed_ctc is None else 0.98 * smoothed_ctc + 0.02 * total_ctc
        smoothed_placed = (total_placed if smoothed_placed is None
                           else 0.98 * smoothed_placed + 0.02 * total_placed)
        if step % 20 == 0 or step == schedule.total:
            history.append({"step": step, "hours": seconds / 3600, "loss": smoothed,
                            "ctc": smoothed_ctc, "attention": smoothed_placed})
            remaining = seconds * _cost(schedule, step, schedule.total) / _cost(schedule, 0, step)
            print(f"step {step}/{schedule.total} crop {crop:.0f}s loss {smoothed:.3f} "
                  f"ctc {smoothed_ctc:.3f} attention {smoothed_placed:.3f} "
                  f"lr {schedule.lr(step):.2e} trained {seconds / 3600:.2f} h "
                  f"left ~{remaining / 3600:.1f} h", file=sys.stderr, flush=True)
        if time.time() - last_save > args.save_minutes * 60:
            save()
            last_save = time.time()
    save()
    (work / "history.json").write_text(json.dumps(history, indent=1))
    if step >= schedule.total:
        print("training complete", file=sys.stderr)


def _cost(schedule, begin, end):
    """What the steps from `begin` to `end` cost, counted in steps of 16 ten-second crops; a
    whole window costs as much as five crops."""
    def one(step):
        crop, batch = schedule.phase(step)
        return 5.0 * batch / 16 if crop >= data.WINDOW_SECONDS else 1.0
    return sum(one(step) for step in range(begin, end))


if __name__ == "__main__":
    main()
