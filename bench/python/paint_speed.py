#!/usr/bin/env python3
"""The Python package's speed, in one sitting, printed as Markdown tables:

1. every transition at 1920 x 1080, frames a = 0 ... 30 of b = 31, each
   frame timed on its own: morvex.paint into a preallocated array (RGB and
   RGBA) beside the native library's frame (libmorvex.so's npiGetFrame on a
   bottom-up 24-bit DIB, called through ctypes as a host would) and a copy of
   the frame (numpy.copyto from one of the pictures, alternating), rounds
   alternating between them; medians, and the ratio to the native frame;
2. the whole call at 64 x 64, where the frame itself is cheap: median per
   call over batches of calls, and the call's overhead, paint's time less
   the engine's (the native frame's less a ctypes call of the trivial
   export npiGetSupportedVer);
3. frames per second from one Pair on 1 to 8 threads (the GIL is released
   while painting).

Run it with a Python that has the wheel installed:

    scripts/build.sh
    /usr/bin/python3 -m venv --system-site-packages build/python/bench-venv
    build/python/bench-venv/bin/pip install --no-index --no-deps --force-reinstall build/python/morvex-*.whl
    build/python/bench-venv/bin/python bench/python/paint_speed.py [--rounds N]
"""
import argparse
import os
import statistics
import sys
import threading
import time
from pathlib import Path

import numpy as np

import morvex

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "python" / "tests"))
from native_library import NativeLibrary  # noqa: E402

B = 31


def timed(call):
    start = time.perf_counter_ns()
    call()
    return time.perf_counter_ns() - start


def pictures(height, width, channels):
    rng = np.random.default_rng(1)
    return [rng.integers(0, 256, (height, width, channels), dtype=np.uint8) for _ in range(2)]


def frame_times(rounds):
    """Per transition: median ms of the native frame, paint RGB, paint RGBA; and the copies' medians."""
    native = NativeLibrary()
    rgb = pictures(1080, 1920, 3)
    rgba = [np.concatenate([p, np.full(p.shape[:2] + (1,), 255, np.uint8)], axis=2) for p in rgb]
    out_rgb, out_rgba = np.zeros_like(rgb[0]), np.zeros_like(rgba[0])
    samples = {t.index: ([], [], []) for t in morvex.transitions()}
    copies = ([], [])
    handles = {}
    try:
        for t in morvex.transitions():
            handles[t.index] = native.handle(t.index, *rgb, top_down=False)
        opened = {index: context.__enter__() for index, context in handles.items()}
        buffer = native.frame_buffer(opened[0])
        get_frame = native.lib.npiGetFrame
        for index, handle in opened.items():  # warm up: every size class's first frame
            get_frame(handle, 0, B, buffer)
            morvex.paint(index, *rgb, 0, B, out=out_rgb)
            morvex.paint(index, *rgba, 0, B, out=out_rgba)
        for _ in range(rounds):
            for k in range(8):
                copies[0].append(timed(lambda: np.copyto(out_rgb, rgb[k % 2])))
                copies[1].append(timed(lambda: np.copyto(out_rgba, rgba[k % 2])))
            for index, handle in opened.items():
                native_ns, rgb_ns, rgba_ns = samples[index]
                for a in range(B):
                    native_ns.append(timed(lambda: get_frame(handle, a, B, buffer)))
                for a in range(B):
                    rgb_ns.append(timed(lambda: morvex.paint(index, *rgb, a, B, out=out_rgb)))
                for a in range(B):
                    rgba_ns.append(timed(lambda: morvex.paint(index, *rgba, a, B, out=out_rgba)))
    finally:
        for context in handles.values():
            context.__exit__(None, None, None)
    medians = {index: [statistics.median(s) / 1e6 for s in per] for index, per in samples.items()}
    return medians, [statistics.median(c) / 1e6 for c in copies]


def batch_time(call, batches=5, calls=2000):
    """µs per call: the least of `batches` medians of 3 timed batches of `calls` calls."""
    call()
    return min(statistics.median(timed(lambda: [call() for _ in range(calls)]) for _ in range(3)) / calls
               for _ in range(batches)) / 1e3


def call_times():
    """Per transition: median µs per call at 64 x 64 of paint RGB, paint RGBA, the native frame; and
    of a ctypes call of the trivial export."""
    native = NativeLibrary()
    trivial = batch_time(native.lib.npiGetSupportedVer)
    rgb = pictures(64, 64, 3)
    rgba = pictures(64, 64, 4)
    out_rgb, out_rgba = np.zeros_like(rgb[0]), np.zeros_like(rgba[0])
    rows = {}
    for t in morvex.transitions():
        with native.handle(t.index, *rgb, top_down=False) as handle:
            buffer = native.frame_buffer(handle)
            get_frame = native.lib.npiGetFrame
            rows[t.index] = (batch_time(lambda: morvex.paint(t.index, *rgb, 15, B, out=out_rgb)),
                             batch_time(lambda: morvex.paint(t.index, *rgba, 15, B, out=out_rgba)),
                             batch_time(lambda: get_frame(handle, 15, B, buffer)))
    return rows, trivial


def thread_rates(frames_per_thread=310):
    """Frames per second of circle-in at 1920 x 1080 RGB from one Pair, on 1, 2, 4 and 8 threads."""
    pair = morvex.Pair(*pictures(1080, 1920, 3))
    rates = {}
    for count in (1, 2, 4, 8):
        outs = [np.zeros(pair.shape, np.uint8) for _ in range(count)]
        for out in outs:
            pair.paint("circle-in", 0, B, out=out)

        def work(out):
            for k in range(frames_per_thread):
                pair.paint("circle-in", k % B, B, out=out)

        threads = [threading.Thread(target=work, args=(out,)) for out in outs]
        start = time.perf_counter()
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        rates[count] = count * frames_per_thread / (time.perf_counter() - start)
    return rates


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=5, help="passes over the 31 frames (default 5)")
    args = parser.parse_args()
    load = os.getloadavg()[0]

    frames, (copy_rgb, copy_rgba) = frame_times(args.rounds)
    print(f"## 1920 x 1080, frames 0 ... 30 of 31, {args.rounds} rounds: median ms per frame\n")
    print("| transition | native DIB | paint RGB | RGB / native | paint RGBA | RGBA / 4-byte copy |")
    print("|---|---:|---:|---:|---:|---:|")
    ratios = []
    for t in morvex.transitions():
        native_ms, rgb_ms, rgba_ms = frames[t.index]
        ratios.append(rgb_ms / native_ms)
        print(f"| {t.slug} | {native_ms:.3f} | {rgb_ms:.3f} | {rgb_ms / native_ms:.2f} | {rgba_ms:.3f} | "
              f"{rgba_ms / copy_rgba:.2f} |")
    print(f"| **worst** | | | {max(ratios):.2f} | | |")
    print(f"| **median** | | | {statistics.median(ratios):.2f} | | |")
    print(f"\nnumpy.copyto of the frame: {copy_rgb:.3f} ms (3 bytes a pixel), {copy_rgba:.3f} ms (4 bytes)\n")

    calls, trivial = call_times()
    # paint RGB's overhead: its time less the engine's (the native frame's less ctypes' own call).
    rows = {i: (*v, v[0] - (v[2] - trivial)) for i, v in calls.items()}
    print("## 64 x 64, frame 15 of 31: median µs per call\n")
    print("| transition | paint RGB | paint RGBA | native DIB (ctypes) | RGB overhead |")
    print("|---|---:|---:|---:|---:|")
    for t in morvex.transitions():
        print(f"| {t.slug} | " + " | ".join(f"{v:.2f}" for v in rows[t.index]) + " |")
    for name, column in (("worst", max), ("median", statistics.median)):
        values = [column(rows[i][k] for i in rows) for k in range(4)]
        print(f"| **{name}** | " + " | ".join(f"{v:.2f}" for v in values) + " |")
    print(f"\nctypes call of npiGetSupportedVer: {trivial:.2f} µs")

    rates = thread_rates()
    print("\n## circle-in, 1920 x 1080 RGB, one Pair: frames per second\n")
    print("| threads | " + " | ".join(str(n) for n in rates) + " |")
    print("|---|" + "---:|" * len(rates))
    print("| frames/s | " + " | ".join(f"{r:.0f}" for r in rates.values()) + " |")
    print(f"\nload average (1 min): {load:.1f} before, {os.getloadavg()[0]:.1f} after")


if __name__ == "__main__":
    main()
