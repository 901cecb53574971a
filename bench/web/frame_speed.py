#!/usr/bin/env python3
"""Milliseconds per 1920 x 1080 frame of every transition, in one sitting:
the native engine (4-byte RGBA through PaintPixels, the frame benchmark's
--rgba mode), the web module under Node and in headless Chromium
(frame_timing.mjs: paint() into an array of the caller's, and
paintInPlace(), which leaves the frame in the module's memory), and each
one's reference copy of the frame (memcpy; TypedArray.set). Prints a
Markdown table. Build first: scripts/build.sh.

    bench/web/frame_speed.py [--rounds N]
"""
import argparse
import json
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
# The number of transitions, as the host header states it.
TRANSITION_COUNT = int(re.search(r"#define NPI_TRANSITION_COUNT (\d+)", (ROOT / "include/morvex/npi.h").read_text()).group(1))
sys.path.insert(0, str(ROOT / "tests" / "web"))
from chromium import start_browser, start_server  # noqa: E402


def native(rounds):
    out = subprocess.run([ROOT / "build/native/morvex-bench", "--rgba", "--benchmark_filter=/1920x1080",
                          f"--rounds={rounds}"], check=True, capture_output=True, text=True).stdout
    section = out[out.index("1920 x 1080"):]
    copy = float(re.search(r"memcpy ([\d.]+) ms", section).group(1))
    rows = [float(m.group(1)) for m in re.finditer(r"^  \w+\s+([\d.]+)(?:\s+[\d.]+){3}$", section, re.M)][:TRANSITION_COUNT]
    return rows, copy


def node(rounds):
    out = subprocess.run(["node", ROOT / "bench/web/frame_timing_node.mjs", ROOT / "build/wasm/package/morvex.mjs",
                          str(rounds)], check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def chromium(rounds):
    with tempfile.TemporaryDirectory(prefix="morvex-web-bench-") as scratch:
        site = Path(scratch) / "site"
        shutil.copytree(ROOT / "build/wasm/site", site)
        shutil.copy(ROOT / "bench/web/frame_timing.mjs", site)
        server, address = start_server(site)
        driver = None
        try:
            driver = start_browser(Path(scratch) / "profile")
            driver.set_script_timeout(600)
            driver.get(address + "index.html")
            return driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                const { timeFrames } = await import('./frame_timing.mjs');
                const { loadMorvex } = await import('./morvex/morvex.mjs');
                done(await timeFrames(loadMorvex, { rounds: arguments[0] }));""", rounds)
        finally:
            if driver is not None:
                driver.quit()
            server.terminate()
            server.wait()


def median(xs):
    s = sorted(xs)
    m = len(s) // 2
    return s[m] if len(s) % 2 else (s[m - 1] + s[m]) / 2


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    rounds = parser.parse_args().rounds
    native_ms, native_copy = native(rounds)
    in_node = node(rounds)
    in_chromium = chromium(rounds)
    columns = [("native", native_ms)]
    for name, run in [("Node", in_node), ("Chromium", in_chromium)]:
        columns.append((f"{name} paint", [r["ms"] for r in run["rows"]]))
        columns.append((f"{name} in place", [r["inPlaceMs"] for r in run["rows"]]))
    ratios = [(f"{name} / native", [v / n for v, n in zip(values, native_ms)]) for name, values in columns[1:]]
    slugs = [r["slug"] for r in in_node["rows"]]
    print("ms per 1920 × 1080 frame; ratios to the native frame")
    print("| transition | " + " | ".join(f"{name} ms" for name, _ in columns) + " | "
          + " | ".join(name for name, _ in ratios) + " |")
    print("|---|" + "---:|" * (len(columns) + len(ratios)))
    for k, slug in enumerate(slugs):
        print(f"| {slug} | " + " | ".join(f"{v[k]:.2f}" for _, v in columns) + " | "
              + " | ".join(f"{v[k]:.2f}" for _, v in ratios) + " |")
    for label, pick in [("**worst**", max), ("**median**", median)]:
        print(f"| {label} | " + " | ".join(f"{pick(v):.2f}" for _, v in columns) + " | "
              + " | ".join(f"{pick(v):.2f}" for _, v in ratios) + " |")
    print(f"\nreference copy of the frame: native memcpy {native_copy:.2f} ms, Node TypedArray.set "
          f"{in_node['copyMs']:.2f} ms, Chromium TypedArray.set {in_chromium['copyMs']:.2f} ms")

if __name__ == "__main__":
    main()
