#!/usr/bin/env python3
"""Runs a Google Benchmark program's whole suite once, then each of its benchmarks alone, and
fails when a benchmark's figure alone differs from its figure in the suite by more than a factor
(2 unless told): a benchmark must measure the same work whatever ran before it.

Usage: bench/alone_like_suite.py PROGRAM [--factor F] [--filter REGEX] [-- ARGS...]
"""
import argparse
import json
import re
import subprocess
import sys
import statistics

# Below this many milliseconds a figure is noise on a shared machine; such pairs are not compared.
FLOOR_MS = 0.05


def figures(program, bench_filter, extra):
    """Median real time in milliseconds of every benchmark the filter matches, by run name."""
    out = subprocess.run(
        [program, f"--benchmark_filter={bench_filter}", "--benchmark_format=json", *extra],
        check=True, capture_output=True, text=True).stdout
    times = {}
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type", "iteration") != "iteration":
            continue
        name = run.get("run_name", run["name"])
        times.setdefault(name, []).append(run["real_time"] * scale[run["time_unit"]])
    return {name: statistics.median(t) for name, t in times.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--factor", type=float, default=2.0)
    parser.add_argument("--filter", default=".")
    parser.add_argument("extra", nargs="*")
    args = parser.parse_args()

    suite = figures(args.program, args.filter, args.extra)
    failed = []
    print(f"{'benchmark':60} {'suite ms':>12} {'alone ms':>12} {'ratio':>7}")
    for name, in_suite in suite.items():
        # The run name without the repetition suffix is what the filter matches.
        alone = figures(args.program, "^" + re.escape(name) + "$", args.extra).get(name)
        if alone is None:
            failed.append(f"{name}: not found when run alone")
            continue
        ratio = alone / in_suite if in_suite > 0 else float("inf")
        compared = max(alone, in_suite) >= FLOOR_MS
        flag = ""
        if compared and not 1 / args.factor <= ratio <= args.factor:
            flag = "  <- differs"
            failed.append(f"{name}: {in_suite:.3f} ms in the suite, {alone:.3f} ms alone")
        print(f"{name:60} {in_suite:12.3f} {alone:12.3f} {ratio:7.2f}{flag}")
    if failed:
        print("\nFigures that depend on what ran before:", *failed, sep="\n  ")
        return 1
    print(f"\nEvery benchmark alone is within {args.factor}x of its figure in the suite")
    return 0


if __name__ == "__main__":
    sys.exit(main())
