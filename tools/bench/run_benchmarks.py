#!/usr/bin/python3
"""Runs the native runtime benchmark and the PyTorch reference benchmark in one go and prints
them side by side with the ratios against the speed and memory targets.

Builds model-generator and bench-runtime (Release, in --build), generates the random-weight
model folders that are missing (into --models), then runs both benchmarks on the same machine
state. Both print JSON lines {"impl", "size", "what", "value"}.

Usage: tools/bench/run_benchmarks.py [--build build/bench] [--models build/bench-models]
       [--sizes tiny small large-v3-turbo]
"""

import argparse
import json
import os
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OPENBLAS_OPENMP = "/usr/lib/x86_64-linux-gnu/openblas-openmp"
SEED = 1
NATIVE = "vendra"

# (what, sizes, reference impl, largest allowed ratio native / reference)
TARGETS = [
    ("window_s", ("small", "large-v3-turbo"), "torch-f32", 0.5),
    ("window_s", ("small", "large-v3-turbo"), "torch-bf16", 1.0),
    ("decoder_step_s", ("small", "large-v3-turbo"), "torch-f32", 0.25),
    ("peak_rss_bytes", ("large-v3-turbo",), "torch-f32", 0.6),
]


def log(message):
    print(message, file=sys.stderr, flush=True)


def build_tools(build_dir):
    if not (build_dir / "build.ninja").exists():
        subprocess.run(
            ["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
             "-DVENDRA_BUILD_TESTS=OFF"],
            check=True,
        )
    subprocess.run(
        ["cmake", "--build", build_dir, "-j2", "--target", "model-generator", "bench-runtime"],
        check=True,
    )


def tool(build_dir, name):
    matches = [p for p in build_dir.rglob(name) if p.is_file() and os.access(p, os.X_OK)]
    if not matches:
        raise SystemExit(f"{name} not found below {build_dir}")
    return matches[0]


def ensure_models(generator, models, sizes):
    for size in sizes:
        folder = models / f"{size}-f32"
        if (folder / "TextDecoder.mlmodelc" / "model.safetensors").exists():
            continue
        log(f"generating {folder}")
        subprocess.run(
            [generator, "--preset", size, "--seed", str(SEED), "--precision", "f32",
             "--out", folder],
            check=True,
        )


def run_json_lines(command, env=None):
    log("running " + " ".join(str(c) for c in command))
    output = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True, env=env).stdout
    records = []
    for line in output.splitlines():
        line = line.strip()
        if line.startswith("{"):
            records.append(json.loads(line))
    return records


def with_window_totals(records):
    """Adds "window_s" = mel + encoder of one window for every impl and size that has both."""
    values = {(r["impl"], r["size"], r["what"]): r["value"] for r in records}
    for (impl, size, what), value in list(values.items()):
        if what == "encoder_window_s" and (impl, size, "mel_window_s") in values:
            values[(impl, size, "window_s")] = value + values[(impl, size, "mel_window_s")]
    return values


def format_value(what, value):
    if value is None:
        return "-"
    if what.endswith("_bytes"):
        return f"{value / 2**20:.0f} MiB"
    return f"{value * 1000:.2f} ms" if value < 1 else f"{value:.2f} s"


def print_table(values, sizes):
    impls = [NATIVE, "torch-f32", "torch-bf16"]
    whats = ["mel_window_s", "encoder_window_s", "window_s", "cross_kv_window_s",
             "decoder_step_s", "peak_rss_bytes"]
    header = f"{'size':<15} {'measure':<18}" + "".join(f"{i:>13}" for i in impls)
    print(header + f"{'vs f32':>9}{'vs bf16':>9}")
    for size in sizes:
        for what in whats:
            row = [values.get((impl, size, what)) for impl in impls]
            if all(v is None for v in row):
                continue
            ratios = ""
            for reference in row[1:]:
                ok = row[0] is not None and reference
                ratios += f"{row[0] / reference:>9.2f}" if ok else f"{'-':>9}"
            cells = "".join(f"{format_value(what, v):>13}" for v in row)
            print(f"{size:<15} {what:<18}{cells}{ratios}")
    print()
    print_bounds(values, sizes)
    print()
    print("targets:")
    failures = 0
    for what, target_sizes, reference, limit in TARGETS:
        for size in target_sizes:
            if size not in sizes:
                continue
            native = values.get((NATIVE, size, what))
            ref = values.get((reference, size, what))
            if native is None or not ref:
                print(f"  {size} {what} <= {limit} x {reference}: not measured")
                continue
            ratio = native / ref
            verdict = "met" if ratio <= limit else "MISSED"
            failures += verdict != "met"
            print(f"  {size} {what} <= {limit} x {reference}: {ratio:.2f} ({verdict})")
    return failures


def print_bounds(values, sizes):
    """The native figures against what bounds them on this machine (measured in the same run)."""
    read = values.get((NATIVE, "machine", "read_gb_per_s"))
    peak = values.get((NATIVE, "machine", "bf16_peak_gflops"))
    print(f"machine: read bandwidth {read or 0:.1f} GB/s (all compute threads), "
          f"bf16 dot-product peak {peak or 0:.0f} GFLOP/s")
    for size in sizes:
        get = lambda what: values.get((NATIVE, size, what))
        gflops, step_gbs = get("encoder_gflops"), get("decoder_step_gb_per_s")
        one, batched = get("decode_tokens_per_s_1"), get("decode_tokens_per_s_16_batched")
        unbatched = get("decode_tokens_per_s_16_unbatched")
        if gflops and peak:
            print(f"  {size}: encoder {gflops:.0f} GFLOP/s = {100 * gflops / peak:.0f} % of peak")
        if step_gbs and read:
            print(f"  {size}: decoder step reads {step_gbs:.1f} GB/s = "
                  f"{100 * step_gbs / read:.0f} % of the read bandwidth")
        if one and batched:
            print(f"  {size}: decoding tokens/s: 1 window {one:.1f}, 16 batched {batched:.1f} "
                  f"({batched / one:.1f}x), 16 unbatched {unbatched or 0:.1f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build" / "bench")
    parser.add_argument("--models", type=Path, default=ROOT / "build" / "bench-models")
    parser.add_argument("--sizes", nargs="+", default=["tiny", "small", "large-v3-turbo"])
    parser.add_argument("--native-only", action="store_true",
                        help="skip the PyTorch reference (the native figures and their bounds)")
    args = parser.parse_args()

    build_tools(args.build)
    ensure_models(tool(args.build, "model-generator"), args.models, args.sizes)

    records = run_json_lines(
        [tool(args.build, "bench-runtime"), "--models", args.models, "--sizes", *args.sizes]
    )
    env = dict(os.environ)
    env["LD_LIBRARY_PATH"] = OPENBLAS_OPENMP + os.pathsep + env.get("LD_LIBRARY_PATH", "")
    records += [] if args.native_only else run_json_lines(
        ["/usr/bin/python3", ROOT / "tests" / "reference" / "bench_reference.py",
         "--models", args.models, "--sizes", *args.sizes],
        env=env,
    )
    # Other work on the machine distorts both sides; the load shows how far to trust the run.
    print("load average (1, 5, 15 min): %.1f %.1f %.1f" % os.getloadavg())
    failures = print_table(with_window_totals(records), args.sizes)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
