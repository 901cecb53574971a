#!/usr/bin/env python3
"""Milliseconds per 1920 x 1080 frame of every transition, in one sitting:
the native engine (4-byte RGBA through PaintPixels, the frame benchmark's
--rgba mode), the web module under Node and in headless Chromium
(frame_timing.mjs), and each one's reference copy of the frame (memcpy;
TypedArray.set). Prints a Markdown table. Build first: scripts/build.sh.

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
sys.path.insert(0, str(ROOT / "tests" / "web"))
from chromium import start_browser, start_server  # noqa: E402


def native(rounds):
    out = subprocess.run([ROOT / "build/native/morvex-bench", "--rgba", "--benchmark_filter=/1920x1080",
                          f"--rounds={rounds}"], check=True, capture_output=True, text=True).stdout
    section = out[out.index("1920 x 1080"):]
    copy = float(re.search(r"memcpy of \d+ bytes: ([\d.]+) ms", section).group(1))
    rows = [float(m.group(1)) for m in re.finditer(r"^  \w+\s+([\d.]+)\s+[\d.]+\s+[\d.]+$", section, re.M)][:21]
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
    print("| transition | native ms | Node ms | Chromium ms | Node / native | Chromium / native |")
    print("|---|---:|---:|---:|---:|---:|")
    node_ratios, chromium_ratios = [], []
    for k, row in enumerate(in_node["rows"]):
        n, c = row["ms"], in_chromium["rows"][k]["ms"]
        node_ratios.append(n / native_ms[k])
        chromium_ratios.append(c / native_ms[k])
        print(f"| {row['slug']} | {native_ms[k]:.2f} | {n:.2f} | {c:.2f} | {n / native_ms[k]:.2f} | {c / native_ms[k]:.2f} |")
    print(f"| **worst** | {max(native_ms):.2f} | {max(r['ms'] for r in in_node['rows']):.2f} | "
          f"{max(r['ms'] for r in in_chromium['rows']):.2f} | {max(node_ratios):.2f} | {max(chromium_ratios):.2f} |")
    print(f"| **median** | {median(native_ms):.2f} | {median([r['ms'] for r in in_node['rows']]):.2f} | "
          f"{median([r['ms'] for r in in_chromium['rows']]):.2f} | {median(node_ratios):.2f} | {median(chromium_ratios):.2f} |")
    print(f"| reference copy of the frame | {native_copy:.2f} (memcpy) | {in_node['copyMs']:.2f} (TypedArray.set) | "
          f"{in_chromium['copyMs']:.2f} (TypedArray.set) | | |")


if __name__ == "__main__":
    main()
