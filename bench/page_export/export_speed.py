#!/usr/bin/env python3
"""How fast the page exports a slideshow: headless Chromium loads the built
page, a visitor's show is made through its controls (real photos of all
sizes from Debian's wallpaper package, up to 6000 x 4000, each held 3 s
with 1 s transitions in turn, 30 fps, 1080p, covered; a 90 s MP3 as music,
cut and faded by the page), and the export runs to the end and is saved,
as MP4 (H.264 and the page's sound codec) and as WebM (VP9, Opus). For
each file: the page's own time from Export to the finished file, frames a
second against the video's 30, the first file of each format read back by
ffprobe (frames and duration) and decoded by ffmpeg, whose errors are
counted; and the
browser's memory (the proportional set size of all its processes, sampled)
while the pictures are fitted and while it exports. Prints a Markdown
table. Build first: scripts/build.sh. Not a test: it takes a minute.

    bench/page_export/export_speed.py [--pictures N] [--hold S] [--duration S] [--runs N] [--formats mp4,webm]
"""
import argparse
import json
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "web"))
from page_session import page_session  # noqa: E402
from slideshow_driver import Slideshow  # noqa: E402

PHOTOS = Path("/usr/share/backgrounds")  # lomiri-wallpapers, which scripts/setup.sh installs
FPS = 30


class MemorySampler:
    """The largest sum of the proportional set sizes of the processes whose
    command line names `marker` (the browser's profile folder), sampled."""

    def __init__(self, marker):
        self.marker = marker
        self.peak = 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def _total(self):
        total = 0
        for proc in Path("/proc").iterdir():
            if not proc.name.isdigit():
                continue
            try:
                if self.marker not in (proc / "cmdline").read_bytes().decode(errors="replace"):
                    continue
                for line in (proc / "smaps_rollup").read_text().splitlines():
                    if line.startswith("Pss:"):
                        total += int(line.split()[1]) * 1024
            except OSError:
                continue
        return total

    def _run(self):
        while not self._stop.wait(0.2):
            self.peak = max(self.peak, self._total())

    def __enter__(self):
        self.peak = 0
        self._stop.clear()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()


def make_music(path, seconds=90):
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", f"sine=f=220:d={seconds},volume=0.3",
                    "-f", "lavfi", "-i", f"sine=f=330:d={seconds},volume=0.2", "-filter_complex", "amix=inputs=2",
                    "-c:a", "libmp3lame", "-q:a", "4", str(path)], check=True)


def read_back(path):
    probe = json.loads(subprocess.run(
        ["ffprobe", "-v", "error", "-of", "json", "-count_frames", "-show_entries",
         "stream=codec_type,codec_name,nb_read_frames", "-show_entries", "format=duration", str(path)],
        check=True, capture_output=True, text=True).stdout)
    errors = subprocess.run(["ffmpeg", "-v", "error", "-i", str(path), "-f", "null", "-"],
                            capture_output=True, text=True).stderr.strip().splitlines()
    frames = next(int(s["nb_read_frames"]) for s in probe["streams"] if s["codec_type"] == "video")
    codecs = "+".join(s["codec_name"] for s in probe["streams"])
    return frames, float(probe["format"]["duration"]), codecs, len(errors)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pictures", type=int, default=20)
    parser.add_argument("--hold", type=float, default=3)
    parser.add_argument("--duration", type=float, default=1)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--formats", default="mp4,webm")
    args = parser.parse_args()
    photos = sorted(PHOTOS.glob("*.jpg"))
    if len(photos) < args.pictures:
        sys.exit(f"export_speed: {len(photos)} photos in {PHOTOS}, {args.pictures} asked for (scripts/setup.sh installs them)")
    photos = photos[:args.pictures]
    with tempfile.TemporaryDirectory(prefix="morvex-export-bench-") as scratch:
        scratch = Path(scratch)
        downloads = scratch / "downloads"
        downloads.mkdir()
        make_music(scratch / "music.mp3")
        with page_session(ROOT / "build/wasm/site", downloads=downloads, timeout=600) as page:
            page.driver.set_script_timeout(600)
            sampler = MemorySampler(page.driver.capabilities["chrome"]["userDataDir"])
            with sampler:
                time.sleep(1)
            print(f"export_speed: the browser with the page open: {sampler.peak / 2**20:.0f} MiB")
            show = Slideshow(page)
            show.set_number("#show-hold", args.hold)
            show.set_number("#show-duration", args.duration)
            with sampler:
                started = time.monotonic()
                show.add_pictures(photos)
                fitting = time.monotonic() - started
            fitting_memory = sampler.peak
            show.use_music(scratch / "music.mp3")
            frames, seconds = show.promise()
            print(f"export_speed: {args.pictures} photos fitted to 1920 × 1080 in {fitting:.1f} s "
                  f"(browser at most {fitting_memory / 2**20:.0f} MiB); the show: {frames} frames, {seconds:.1f} s")
            rows = []
            for format_id in args.formats.split(","):
                times, peaks, checks = [], [], []
                for _ in range(args.runs):
                    for old in downloads.iterdir():
                        old.unlink()
                    with sampler:
                        path, label = show.export(format_id, downloads)
                    times.append(float(page.js("return document.body.dataset.showExportSeconds")))
                    peaks.append(sampler.peak)
                    if not checks:  # the first file of each format is read back; the rest are timed only
                        checks.append(read_back(path) + (path.stat().st_size,))
                    print(f"export_speed: {label}: {times[-1]:.2f} s, browser at most {peaks[-1] / 2**20:.0f} MiB", flush=True)
                rows.append((label, times, peaks, checks))
    print(f"\n{args.pictures} pictures, 1920 × 1080, {FPS} fps, {args.hold:g} s holds, {args.duration:g} s transitions, "
          f"music ({frames} frames, {seconds:.0f} s); median of {args.runs} runs, fastest and slowest in brackets\n")
    print("| file | export time | frames a second | × real time | browser memory | size | read back | ffmpeg errors |")
    print("|---|---:|---:|---:|---:|---:|---|---:|")
    for label, times, peaks, checks in rows:
        t = statistics.median(times)
        read_frames, duration, codecs, errors = checks[0][:4]
        print(f"| {label} | {t:.1f} s ({min(times):.1f}–{max(times):.1f}) | {frames / t:.0f} | {seconds / t:.1f} | "
              f"{max(peaks) / 2**20:.0f} MiB | {checks[0][4] / 1e6:.1f} MB | {codecs}, {read_frames} frames, {duration:.2f} s | "
              f"{checks[0][3]} |")


if __name__ == "__main__":
    main()
