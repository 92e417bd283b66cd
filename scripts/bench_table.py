#!/usr/bin/env python3
"""Prints the performance table from the JSON files Google Benchmark wrote in one `scripts/bench` run.

Each row is one figure, its reference from the same run where it has one, and the target it is held to.
"""
import json
import math
import os
import re
import sys

OUT = sys.argv[1]


def load(program):
    path = os.path.join(OUT, program + ".json")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # Google Benchmark writes non-finite counters as bare inf/nan, which JSON does not have.
    text = re.sub(r":\s*(-?)inf\b", r": \1Infinity", text)
    text = re.sub(r":\s*-?nan\b", ": NaN", text)
    try:
        return json.loads(text).get("benchmarks", [])
    except json.JSONDecodeError:
        return []


def run_of(program, benchmark):
    runs = load(program)
    # Where the benchmark was repeated, its median stands for it.
    for run in runs:
        name = run.get("run_name", run.get("name", ""))
        if (name == benchmark or name.startswith(benchmark + "/")) and run.get("aggregate_name") == "median":
            return run
    for run in runs:
        name = run.get("name", "")
        if (name == benchmark or name.startswith(benchmark + "/")) and run.get("run_type", "iteration") == "iteration":
            return run
    return None


def counter(program, benchmark, name):
    """The counter's value, or a text saying why there is none."""
    run = run_of(program, benchmark)
    if run is None:
        return None, f"{benchmark} did not run"
    if name in run:
        return float(run[name]), None
    if run.get("error_occurred"):
        return None, run.get("error_message", "error")
    return None, f"{benchmark} has no {name}"


def fmt(value, digits=2):
    if value is None:
        return "-"
    if math.isinf(value) or math.isnan(value):
        return str(value)
    if abs(value) >= 100:
        return f"{value:,.0f}"
    if value == 0:
        return "0"
    if abs(value) < 0.01:
        return f"{value:.2g}"
    return f"{value:.{digits}f}"


rows = []


def row(measure, value, why, reference, shown, target, met):
    verdict = "-" if value is None or target.startswith("(") else ("yes" if met(value) else "NO")
    rows.append((measure, shown if value is not None else f"n/a ({why})", reference, target, verdict))


def simple(measure, program, benchmark, name, unit, target, met):
    value, why = counter(program, benchmark, name)
    row(measure, value, why, "-", f"{fmt(value)} {unit}".strip(), target, met)


def ratio(measure, program, benchmark, name, ref_program, ref_benchmark, ref_name, target, met, scale=1.0):
    value, why = counter(program, benchmark, name)
    ref, ref_why = counter(ref_program, ref_benchmark, ref_name)
    r = None
    if value is not None and ref is not None and ref > 0:
        r = value / (ref * scale)
    elif value is not None:
        why = ref_why
    reference = f"{ref_benchmark}: {fmt(ref)}" + (f" × {scale:g} cores" if scale != 1.0 else "")
    row(measure, r, why, reference, f"{fmt(r)}× ({fmt(value)})", target, met)


simple("Offline match, simulated s per wall s", "client_match_bench", "BM_OfflineMatchFast",
       "simSecondsPerWallSecond", "×", "≥ 400×", lambda v: v >= 400)
simple("Heap allocations per frame after warm-up", "client_match_bench", "BM_OfflineMatchFast",
       "allocationsPerFrame", "", "0", lambda v: v == 0)
simple("Wire bytes per player, up (IP level)", "online_match_bench", "BM_OnlineMatchWireBytes", "upBytesPerSecond",
       "B/s", "≤ 1000 B/s", lambda v: v <= 1000)
simple("Wire bytes per player, down (IP level)", "online_match_bench", "BM_OnlineMatchWireBytes", "downBytesPerSecond",
       "B/s", "≤ 3000 B/s", lambda v: v <= 3000)
ratio("Relay, 8 peers, one core, vs raw ENet fan-out", "net_bench", "BM_RoomServerRelay8", "messagesPerSecond",
      "net_bench", "BM_RawEnetFanout8", "messagesPerSecond", "≥ 0.8×", lambda v: v >= 0.8)
simple("Room server at 2× capacity: newest state p99 (median of 3)", "overload_bench", "BM_RoomServerOverload",
       "newestStateLatencyP99Ms", "ms", "≤ 100 ms", lambda v: v <= 100)
simple("Room server at 2× capacity: reliable delivered (median of 3)", "overload_bench", "BM_RoomServerOverload",
       "reliableDeliveredFraction", "", "1 (all)", lambda v: v >= 1.0)
simple("Top-10 over 100k records, handler p99", "backend_bench", "BM_TopTenHandler/http:0/pg:0/fresh:0", "p99Micros", "µs",
       "≤ 50 µs", lambda v: v <= 50)
ratio("Top-10 handler per core vs raw SQLite", "backend_bench", "BM_TopTenHandler/http:0/pg:0/fresh:0", "requestsPerSecond",
      "backend_bench", "BM_RawSqliteTopTen", "requestsPerSecond", "≥ 0.6×", lambda v: v >= 0.6)
simple("Same, each read after a write to its class (p99)", "backend_bench", "BM_TopTenHandler/http:0/pg:0/fresh:1",
       "p99Micros", "µs", "(none: the cache's worst case)", lambda v: True)
ratio("Same, each read after a write, vs raw SQLite", "backend_bench", "BM_TopTenHandler/http:0/pg:0/fresh:1",
      "requestsPerSecond", "backend_bench", "BM_RawSqliteTopTen", "requestsPerSecond", "(none: the cache's worst case)",
      lambda v: True)
simple("Top-10 over HTTP keep-alive", "backend_bench", "BM_TopTenHttpKeepAlive", "requestsPerCpuSecond",
       "req/CPU-s", "≥ 20,000", lambda v: v >= 20000)
cores, _ = counter("backend_bench", "BM_LoginsAllCores/helpers:1", "cores")
ratio("Log-ins per s vs cores ÷ one Argon2id hash", "backend_bench", "BM_LoginsAllCores/helpers:1", "loginsPerSecond",
      "backend_bench", "BM_Argon2idHash", "hashesPerSecond", "≥ 0.9×", lambda v: v >= 0.9,
      scale=cores if cores else 1.0)
ratio("Log-ins per s vs plain hashing on every core", "backend_bench", "BM_LoginsAllCores/helpers:1",
      "loginsPerSecond", "backend_bench", "BM_Argon2idEveryCoreProcesses", "hashesPerSecond",
      "(none: the machine's ceiling now)", lambda v: True)
simple("Launch to first match frame (second launch)", "client_launch_bench", "BM_LaunchToFirstFrame",
       "launchToFirstFrameMs", "ms", "≤ 30 ms", lambda v: v <= 30)

headers = ("Measure", "Figure", "Reference (same run)", "Target", "Met")
widths = [max(len(h), *(len(r[i]) for r in rows)) for i, h in enumerate(headers)]
line = lambda cells: "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"
print(line(headers))
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in rows:
    print(line(r))
