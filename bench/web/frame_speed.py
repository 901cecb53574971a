#!/usr/bin/env python3
"""Milliseconds per 1920 x 1080 frame of every transition, in one sitting:
the native engine (4-byte RGBA through PaintPixels, the frame benchmark's
--rgba mode), the web module under Node and in headless Chromium
(frame_timing.mjs: paint() into an array of the caller's, and
paintInPlace(), which leaves the frame in the module's memory), and each
one's reference copy of the frame (the faster of memcpy and a streaming
copy; TypedArray.set). The three are run in turn, --sittings times, and
each cell is the median over the sittings. Then the first frame of new
sizes against the frames after it, in each. Prints Markdown tables. Build
first: scripts/build.sh.

    bench/web/frame_speed.py [--rounds N] [--sittings N]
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
    copies = [float(m) for m in re.findall(r"(?:memcpy|streaming copy) ([\d.]+) ms", section)]
    rows = [float(m.group(1)) for m in re.finditer(r"^  \w+\s+([\d.]+)(?:\s+[\d.]+){3}$", section, re.M)][:TRANSITION_COUNT]
    first = re.search(r"first frame of a new size \(.*?\) ([\d.]+) ms, the \d+ after it ([\d.]+) ms", section)
    return {"ms": rows, "copy": min(copies), "first": [(float(first.group(1)), float(first.group(2)))]}


def from_run(run):
    return {"ms": [r["inPlaceMs"] for r in run["rows"]], "paint": [r["ms"] for r in run["rows"]],
            "copy": run["copyMs"], "first": [(f["firstMs"], f["laterMs"]) for f in run["firstFrames"]],
            "slugs": [r["slug"] for r in run["rows"]]}


def node(rounds):
    out = subprocess.run(["node", "--no-experimental-fetch", ROOT / "bench/web/frame_timing_node.mjs",
                          ROOT / "build/wasm/package/morvex.mjs", str(rounds)],
                         check=True, capture_output=True, text=True).stdout
    return from_run(json.loads(out))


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
            return from_run(driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                const { timeFrames } = await import('./frame_timing.mjs');
                const { loadMorvex } = await import('./morvex/morvex.mjs');
                done(await timeFrames(loadMorvex, { rounds: arguments[0] }));""", rounds))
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
    parser.add_argument("--sittings", type=int, default=3)
    args = parser.parse_args()
    runs = {"native": [], "Node": [], "Chromium": []}
    for _ in range(args.sittings):
        runs["native"].append(native(args.rounds))
        runs["Node"].append(node(args.rounds))
        runs["Chromium"].append(chromium(args.rounds))
    slugs = runs["Node"][0]["slugs"]

    def cell(name, key, k):
        return median([run[key][k] for run in runs[name]])

    ms = {name: [cell(name, "ms", k) for k in range(len(slugs))] for name in runs}
    paint = {name: [cell(name, "paint", k) for k in range(len(slugs))] for name in ("Node", "Chromium")}
    ratios = {name: [v / n for v, n in zip(ms[name], ms["native"])] for name in ("Node", "Chromium")}
    print(f"ms per 1920 × 1080 frame, medians of {args.sittings} sittings run in turn; "
          "in place: paintInPlace(); ratios to the native 4-byte frame")
    print("| transition | native | Node in place | Chromium in place | Node paint() | Chromium paint() "
          "| Node / native | Chromium / native |")
    print("|---|" + "---:|" * 7)
    columns = [ms["native"], ms["Node"], ms["Chromium"], paint["Node"], paint["Chromium"], ratios["Node"],
               ratios["Chromium"]]
    for k, slug in enumerate(slugs):
        print(f"| {slug} | " + " | ".join(f"{c[k]:.2f}" for c in columns) + " |")
    for label, pick in [("**worst**", max), ("**median**", median)]:
        print(f"| {label} | " + " | ".join(f"{pick(c):.2f}" for c in columns) + " |")
    copies = ", ".join(f"{name} {median([run['copy'] for run in runs[name]]):.2f} ms" for name in runs)
    print(f"\nreference copy of the frame (native: the faster of memcpy and a streaming copy; "
          f"TypedArray.set in JavaScript): {copies}")
    print("\nfirst frame of a new size / the frames after it, horizontal-slide-in (native: 1921 × 1080; "
          "JavaScript: five new sizes, 1921 to 1925 × 1080, per sitting)")
    for name in runs:
        firsts = [f / later for run in runs[name] for f, later in run["first"]]
        print(f"- {name}: median {median(firsts):.2f} ×, worst {max(firsts):.2f} × "
              f"({len(firsts)} first frames)")


if __name__ == "__main__":
    main()
