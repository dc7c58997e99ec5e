#!/usr/bin/env python3
"""Writes the seed corpora of tests/fuzz/seeds from the test fixtures and the model generator.

Usage: tests/fuzz/make_seeds.py MODEL_GENERATOR
The seeds are committed; run this again when a format changes. Inputs stay small so that
libFuzzer mutates them quickly.
"""

import gzip
import io
import json
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

here = pathlib.Path(__file__).resolve().parent
seeds = here / "seeds"
fixtures = here.parent


def write(target, name, data):
    folder = seeds / target
    folder.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    (folder / name).write_bytes(data)


def srt_seeds():
    czech = "Příliš žluťoučký kůň úpěl ďábelské ódy"
    plain = ("1\n00:00:01,000 --> 00:00:02,500\nPrvní řádek\ndruhý\n\n"
             "2\n00:00:03,000 --> 00:00:04,000\n" + czech + "\n")
    write("srt", "plain.srt", plain)
    write("srt", "crlf-bom.srt", b"\xef\xbb\xbf" + plain.replace("\n", "\r\n").encode())
    write("srt", "utf16le.srt", b"\xff\xfe" + plain.encode("utf-16-le"))
    write("srt", "utf16be.srt", b"\xfe\xff" + plain.encode("utf-16-be"))
    write("srt", "cp1250.srt", plain.encode("cp1250"))
    write("srt", "tolerant.srt",
          "00:00:01,000 --> 00:00:02,000\nno index line\n\n"
          "12\n00:00:03.000-->00:00:04.5\n  stray spaces\t \n\n"
          "3\n00:00:05,000 --> 00:00:04,000\nends before it starts\n\n"
          "7\n00:00:12,000 --> 00:00:13,000 X1:100 X2:200\nposition\n\n"
          "-7\n0:0:20.5 --> 100:00:00,000\nsigned index\n")
    write("srt", "timestamp.txt", "00:00:01,500")


def webvtt_seeds():
    plain = ("WEBVTT\n\n1\n00:00:01.000 --> 00:00:02.500\nPrvní řádek\ndruhý\n\n"
             "2\n01:02:05.500 --> 01:02:10.000\na &lt; b &amp; c &gt; d\n")
    write("webvtt", "plain.vtt", plain)
    write("webvtt", "crlf-bom.vtt", b"\xef\xbb\xbf" + plain.replace("\n", "\r\n").encode())
    write("webvtt", "blocks.vtt",
          "WEBVTT - titulek\nKind: captions\nLanguage: cs\n\n"
          "NOTE poznámka\n\nSTYLE\n::cue { color: yellow }\n\nREGION\nid:fred\nwidth:40%\n\n"
          "intro\n00:01.000 --> 00:02.000 region:fred align:start position:10%\n"
          "<v Roger>Ahoj <i>světe</i> &#x1F44D;&nbsp;&#269;\n"
          "00:03.000-->00:02.000\n<c.yellow>bez</c> <00:00:03.500>mezery\n")
    write("webvtt", "timestamp.txt", "100:00:00.250")


def project_json():
    return json.dumps({
        "version": 1,
        "videoRelativePath": "../Movies/clip.mp4",
        "modelRawValue": "openai_whisper-small",
        "words": [{"text": " Ahoj", "start": 0.5, "end": 0.9},
                  {"text": " světe.", "start": 1.0, "end": 1.6}],
        "cues": [{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "start": 0.5, "end": 1.6,
                  "lines": ["Ahoj světe."]}],
        "settings": {"maxLineLength": 42, "maxLines": 2, "maxCPS": 17, "minDuration": 1.0,
                     "maxDuration": 7.0, "minGap": 0.083, "pauseBreak": 0.8},
    }, indent=2, sort_keys=True)


def stored_zip(entries, comment=b""):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            archive.writestr(info, data)
        archive.comment = comment
    return buffer.getvalue()


def zip_and_project_seeds():
    manifest = json.dumps({"app": "Vendra", "format": 1}, indent=2)
    project = stored_zip([("manifest.json", manifest), ("project.json", project_json())])
    write("project", "project.vendra", project)
    write("project", "bare.json", project_json())
    write("zip", "project.zip", project)
    write("zip", "comment.zip", stored_zip([("a.txt", "hello")], comment=b"a comment"))
    write("zip", "empty.zip", stored_zip([]))
    deflated = io.BytesIO()
    with zipfile.ZipFile(deflated, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr(zipfile.ZipInfo("d.txt", date_time=(1980, 1, 1, 0, 0, 0)), "x" * 64)
    write("zip", "deflated.zip", deflated.getvalue())


def model_seeds(generator):
    dims = ["--n_mels", "4", "--n_audio_ctx", "4", "--n_audio_state", "8", "--n_audio_head",
            "2", "--n_audio_layer", "1", "--n_text_ctx", "4", "--n_text_state", "8",
            "--n_text_head", "2", "--n_text_layer", "1", "--kv_cache_length", "4",
            "--n_vocab", "1900"]
    with tempfile.TemporaryDirectory() as temporary:
        for precision in ("f16", "int8"):
            folder = pathlib.Path(temporary) / precision
            subprocess.run([generator, "--out", str(folder), "--precision", precision] + dims,
                           check=True)
            for name in ("MelSpectrogram", "AudioEncoder", "TextDecoder"):
                data = (folder / (name + ".mlmodelc") / "model.safetensors").read_bytes()
                seed = f"{name}-{precision}.safetensors"
                write("model_loading", seed, data)
                if precision == "f16":
                    write("safetensors", seed, data)
                    header_size = struct.unpack("<Q", data[:8])[0]
                    header = json.loads(data[8:8 + header_size])
                    write("model_description", name + ".json",
                          header["__metadata__"]["description"])


def checkpoint_seeds(generator):
    """config.json, generation_config.json and the shard index of a generated checkpoint."""
    dims = ["--n_mels", "4", "--n_audio_ctx", "4", "--n_audio_state", "8", "--n_audio_head",
            "2", "--n_audio_layer", "1", "--n_text_ctx", "4", "--n_text_state", "8",
            "--n_text_head", "2", "--n_text_layer", "1", "--kv_cache_length", "4",
            "--n_vocab", "1900"]
    with tempfile.TemporaryDirectory() as temporary:
        folder = pathlib.Path(temporary) / "checkpoint"
        subprocess.run([generator, "--layout", "checkpoint", "--shards", "2", "--out",
                        str(folder)] + dims, check=True)
        config = json.loads((folder / "config.json").read_text())
        # The converter's key and value cache needs 224 text positions.
        config["max_target_positions"] = 448
        write("checkpoint_config", "config.json", json.dumps(config))
        for name in ("generation_config.json", "model.safetensors.index.json"):
            text = json.dumps(json.loads((folder / name).read_text()))
            write("checkpoint_config", name, text)


def byte_token_texts():
    """The byte-level alphabet of tokenizer.json: printable bytes stand for themselves."""
    printable = (list(range(ord("!"), ord("~") + 1)) + list(range(0xA1, 0xAD)) +
                 list(range(0xAE, 0x100)))
    texts, extra = {}, 0
    for byte in range(256):
        if byte in printable:
            texts[byte] = chr(byte)
        else:
            texts[byte] = chr(256 + extra)
            extra += 1
    return texts


def tokenizer_seeds():
    texts = byte_token_texts()
    vocabulary = {texts[byte]: byte for byte in range(256)}
    merges = []
    for word in ("Ġt", "Ġth", "Ġthe", "he", "Ġw", "Ġwo"):
        left, right = (word[:-1], word[-1]) if len(word) > 1 else (word, "")
        vocabulary[word] = len(vocabulary)
        merges.append(left + " " + right)
    specials = ["<|endoftext|>", "<|startoftranscript|>", "<|en|>", "<|cs|>", "<|ja|>",
                "<|translate|>", "<|transcribe|>", "<|startofprev|>", "<|nospeech|>",
                "<|notimestamps|>", "<|0.00|>", "<|0.02|>"]
    added = []
    for text in specials:
        added.append({"id": len(vocabulary), "content": text, "special": True,
                      "single_word": False, "lstrip": False, "rstrip": False,
                      "normalized": False})
        vocabulary[text] = len(vocabulary)
    byte_level = {"type": "ByteLevel", "add_prefix_space": False, "trim_offsets": True,
                  "use_regex": True}
    tokenizer = {"version": "1.0", "added_tokens": added, "normalizer": None,
                 "pre_tokenizer": byte_level, "decoder": byte_level,
                 "model": {"type": "BPE", "unk_token": None, "vocab": vocabulary,
                           "merges": merges}}
    write("tokenizer", "small.json", json.dumps(tokenizer, ensure_ascii=False))
    without_timestamps = dict(tokenizer, added_tokens=[
        token for token in added if not token["content"][2].isdigit()])
    without_timestamps["model"] = dict(tokenizer["model"], vocab={
        text: id for text, id in vocabulary.items() if not text.startswith("<|0.")})
    write("checkpoint_tokenizer", "with-timestamps.json", json.dumps(tokenizer, ensure_ascii=False))
    write("checkpoint_tokenizer", "without-timestamps.json",
          json.dumps(without_timestamps, ensure_ascii=False))
    tokenizer["pre_tokenizer"] = {"type": "Sequence", "pretokenizers": [byte_level]}
    tokenizer["model"]["merges"] = [pair.split(" ") for pair in merges]
    write("tokenizer", "sequence-pairs.json", json.dumps(tokenizer, ensure_ascii=False))

    # The first merges and tokens of the real fixture, with its special tokens.
    with gzip.open(fixtures / "engine/data/tokenizer/tokenizer.json.gz", "rt") as file:
        real = json.load(file)
    kept = {text: id for text, id in real["model"]["vocab"].items() if id < 400}
    real["model"]["vocab"] = kept
    real["model"]["merges"] = [m for m in real["model"]["merges"]
                               if all(part in kept for part in m.split(" ")) and
                               m.replace(" ", "") in kept][:100]
    real["added_tokens"] = [{**token, "id": 400 + index}
                            for index, token in enumerate(real["added_tokens"][:12])]
    write("tokenizer", "fixture-trimmed.json", json.dumps(real, ensure_ascii=False))


def engine_record_seeds():
    options = {
        "verbose": True, "task": {"transcribe": {}}, "language": "cs", "temperature": 0.0,
        "temperatureIncrementOnFallback": 0.2, "temperatureFallbackCount": 5,
        "sampleLength": 224, "topK": 5, "usePrefillPrompt": True, "usePrefillCache": True,
        "detectLanguage": False, "skipSpecialTokens": False, "withoutTimestamps": False,
        "wordTimestamps": True, "maxInitialTimestamp": 1.0, "clipTimestamps": [0.0],
        "windowClipTime": 1.0, "promptTokens": [50361, 1234], "suppressBlank": True,
        "supressTokens": [220, 50257], "compressionRatioThreshold": 2.4,
        "logProbThreshold": -1.0, "noSpeechThreshold": 0.6, "concurrentWorkerCount": 16,
        "chunkingStrategy": "vad"}
    write("engine_records", "options.json", json.dumps(options))
    segment = {"id": 3, "seek": 480000, "start": 30.5, "end": 32.25, "text": " Dobrý den.",
               "tokens": [50365, 1234, 50440],
               "tokenLogProbs": [{"50365": -0.25}, {"1234": -0.5}, {"50440": -1.0}],
               "temperature": 0.2, "avgLogprob": -0.4, "compressionRatio": 1.1,
               "noSpeechProb": 0.01,
               "words": [{"word": " Dobrý", "tokens": [1234], "start": 30.5, "end": 31.0,
                          "probability": 0.8}]}
    write("engine_records", "segment.json", json.dumps(segment))
    timings = {name: 0.5 for name in (
        "pipelineStart firstTokenTime inputAudioSeconds modelLoading prewarmLoadTime "
        "encoderLoadTime decoderLoadTime encoderSpecializationTime decoderSpecializationTime "
        "tokenizerLoadTime audioLoading audioProcessing logmels encoding prefill decodingInit "
        "decodingLoop decodingPredictions decodingFiltering decodingSampling decodingFallback "
        "decodingWindowing decodingKvCaching decodingWordTimestamps decodingNonPrediction "
        "totalAudioProcessingRuns totalLogmelRuns totalEncodingRuns totalDecodingLoops "
        "totalKVUpdateRuns totalTimestampAlignmentRuns totalDecodingFallbacks "
        "totalDecodingWindows fullPipeline").split()}
    result = {"text": " Dobrý den.", "segments": [segment], "language": "cs",
              "timings": timings, "seekTime": 0.0}
    write("engine_records", "result.json", json.dumps(result))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    shutil.rmtree(seeds, ignore_errors=True)
    srt_seeds()
    webvtt_seeds()
    zip_and_project_seeds()
    model_seeds(sys.argv[1])
    checkpoint_seeds(sys.argv[1])
    tokenizer_seeds()
    engine_record_seeds()


if __name__ == "__main__":
    main()
