#!/usr/bin/env python3
"""The page's slideshow in headless Chromium, used as a visitor uses it: five
pictures of different shapes and a short sound file chosen through its file
inputs, the order changed by keyboard and by dragging, one picture's hold and
two transitions of its own, then exported as an MP4 and saved. The saved file
is read back by ffprobe and ffmpeg: its streams, the frame count and the
duration the page promised, every frame against what it must show (a held
frame is the fitted picture; a transition frame is the native library's
frame of the same fitted pictures, read back from the page's preview), at
40 dB PSNR or better since the encoder is lossy, and the music cut to the
show and faded out at its end. Also: the WebM export; Cancel; the fits;
the real-time recording where WebCodecs is missing; no request to any other
server; a quiet console.

    slideshow_test.py --site build/wasm/site --reference build/native/morvex_rgba_reference
"""
import argparse
import array
import json
import math
import re
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

from page_session import page_session, write_png
from slideshow_driver import Slideshow

WIDTH, HEIGHT, FPS = 1280, 720, 30  # the show's size ("720p") and rate
HOLD, DURATION = 0.4, 0.3           # seconds: 12 and 9 frames
LONGER_HOLD = 0.6                   # one picture's own hold: 18 frames
MIN_PSNR = 40
TONE_SECONDS, TONE_AMPLITUDE = 5.0, 0.5

# name: (width, height, hue); each shape fits the show differently, and one
# is of its size already
PICTURES = {
    "a-landscape.png": (640, 400, 0),
    "b-portrait.png": (360, 600, 1),
    "c-square.png": (400, 400, 2),
    "d-show-size.png": (WIDTH, HEIGHT, 3),
    "e-panorama.png": (900, 300, 4),
}


def smooth_picture(width, height, hue):
    """Gradients and a disc, opaque: what a lossy encoder keeps well, and
    different enough from picture to picture that every transition shows."""
    row_bytes = []
    cx, cy, r2 = width * 0.6, height * 0.45, (min(width, height) * 0.3) ** 2
    for y in range(height):
        row = bytearray(width * 4)
        g = 40 + 170 * y // height
        for x in range(width):
            if (x - cx) ** 2 + (y - cy) ** 2 < r2:
                colour = ((hue * 50 + 200) % 256, 230 - 30 * hue, 60 + 40 * hue)
            else:
                colour = ((hue * 60 + 255 * x // width) % 256, g, (255 - 200 * x // width + 50 * hue) % 256)
            row[4 * x:4 * x + 4] = bytes(colour) + b"\xff"
        row_bytes.append(bytes(row))
    return b"".join(row_bytes)


def write_tone(path):
    """A 440 Hz stereo tone, longer than the show, so that the page must cut it."""
    rate = 48000
    samples = array.array("h", (int(32767 * TONE_AMPLITUDE * math.sin(2 * math.pi * 440 * k / rate))
                                for k in range(int(TONE_SECONDS * rate)) for _ in range(2)))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(samples.tobytes())


def probe(path, *entries):
    out = subprocess.run(["ffprobe", "-v", "error", "-of", "json", *entries, str(path)],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def psnr_per_frame(video, expected_frames, scratch):
    """PSNR of each frame of `video` against the RGBA frames the iterator
    gives, through ffmpeg's psnr filter, measured as video encoders are: in
    the video's own Y'CbCr 4:2:0, the expected frames converted with the
    colour matrix and range the video is tagged with (4:2:0 halves the
    colour's resolution, which no encoder can undo: at the sharp edges of
    a transition between two colourful pictures, that alone can cost more
    than the encoder does), and their colour averaged over each 2 x 2
    block, as the browser's conversion (libyuv) does before it encodes
    (swscale's default, bicubic, filter differs from that by as much as
    13 dB in Cb where the random bars put two unlike pictures on
    neighbouring lines)."""
    (stream,) = probe(video, "-select_streams", "v", "-show_entries", "stream=pix_fmt,color_space,color_range")["streams"]
    convert = (f"scale=out_color_matrix={stream['color_space']}:out_range={stream['color_range']}:flags=area,"
               f"format={stream['pix_fmt']}")
    stats = scratch / "psnr.log"
    ffmpeg = subprocess.Popen(
        ["ffmpeg", "-v", "error", "-i", str(video), "-f", "rawvideo", "-pix_fmt", "rgba", "-s", f"{WIDTH}x{HEIGHT}",
         "-r", str(FPS), "-i", "-", "-lavfi", f"[1:v]{convert}[expected];[0:v][expected]psnr=stats_file={stats}",
         "-f", "null", "-"], stdin=subprocess.PIPE)
    for frame in expected_frames:
        ffmpeg.stdin.write(frame)
    ffmpeg.stdin.close()
    if ffmpeg.wait() != 0:
        raise AssertionError("ffmpeg could not compare the frames")
    return [float("inf") if v == "inf" else float(v)
            for v in re.findall(r"psnr_avg:(\S+)", stats.read_text())]


def audio_samples(video):
    """The video's first channel of sound, as 48 kHz floats."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", str(video), "-map", "0:a", "-af", "pan=mono|c0=c0",
                          "-ar", "48000", "-f", "f32le", "-"], check=True, capture_output=True).stdout
    return array.array("f", raw)


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / max(1, len(samples)))


def check_show(page, scratch, downloads, reference, failures):
    show = Slideshow(page)
    Select(show.find("#show-size")).select_by_value("720p")
    show.choose("#show-transition", "random")
    show.set_number("#show-hold", HOLD)
    show.set_number("#show-duration", DURATION)

    paths = []
    for name, (w, h, hue) in PICTURES.items():
        rgba = smooth_picture(w, h, hue)
        write_png(scratch / name, w, h, rgba)
        paths.append(scratch / name)
    show_size_rgba = smooth_picture(WIDTH, HEIGHT, PICTURES["d-show-size.png"][2])
    show.add_pictures(paths)
    if show.order() != list(PICTURES):
        failures.append(f"the pictures are listed as {show.order()}, expected by name")

    # By keyboard: the last picture to the front.
    show.replanned(lambda: show.handle("e-panorama.png").send_keys(Keys.HOME))
    if "e-panorama.png moved to place 1 of 5" not in show.find("#show-announce").text:
        failures.append(f"the keyboard move is announced as {show.find('#show-announce').text!r}")
    # By pointer: the landscape dragged to below the square.
    page.js("document.getElementById('show-list').scrollIntoView({ block: 'center' })")
    target = show.item("c-square.png")
    show.replanned(lambda: ActionChains(page.driver).click_and_hold(show.handle("a-landscape.png"))
                   .move_to_element_with_offset(target, 0, target.size["height"] // 4).release().perform())
    order = show.order()
    if order != ["e-panorama.png", "b-portrait.png", "c-square.png", "a-landscape.png", "d-show-size.png"]:
        failures.append(f"after the moves the order is {order}")

    # The square's own hold; the panorama's and the square's own transitions.
    show.set_number(f"#{show.item('c-square.png').get_attribute('data-id')}-hold", LONGER_HOLD)
    # The panorama's: the vertical random bars, the transition hardest to
    # encode (fine detail in every frame), so that every run exports one.
    show.choose(f"#{show.item('e-panorama.png').get_attribute('data-id')}-transition", "20")
    show.choose(f"#{show.item('c-square.png').get_attribute('data-id')}-transition", "13")   # horizontal checkerboard
    write_tone(scratch / "tone.wav")
    show.use_music(scratch / "tone.wav")

    holds = [round((LONGER_HOLD if name == "c-square.png" else HOLD) * FPS) for name in order]
    n = round(DURATION * FPS)
    frames_expected = sum(holds) + n * (len(order) - 1)
    frames, seconds = show.promise()
    if (frames, seconds) != (frames_expected, frames_expected / FPS):
        failures.append(f"the page promises {frames} frames, {seconds} s; expected {frames_expected}, {frames_expected / FPS} s")
    gaps = show.transitions_after()
    print(f"slideshow_test: the transitions between the pictures: {gaps}")
    # A random gap differs from the gap before it; a chosen one is as chosen,
    # whatever came before.
    if gaps[0] != 20 or gaps[2] != 13 or gaps[1] == gaps[0] or gaps[3] == gaps[2]:
        failures.append(f"the transitions between the pictures are {gaps}: not the ones chosen, "
                        "or a random one the same as the one before")

    # The fitted pictures, as the preview shows them held.
    starts = [sum(holds[:i]) + n * i for i in range(len(order))]
    fitted = [show.preview_frame(start) for start in starts]
    if fitted[order.index("d-show-size.png")] != show_size_rgba:
        failures.append("a picture of the show's size is not shown pixel for pixel")

    mp4, label = show.export("mp4", downloads)
    audio_codec = "aac" if "AAC" in label else "opus"
    streams = probe(mp4, "-show_entries", "stream=codec_type,codec_name,width,height,nb_frames,r_frame_rate,duration",
                    "-show_entries", "format=duration")
    video = [s for s in streams["streams"] if s["codec_type"] == "video"]
    audio = [s for s in streams["streams"] if s["codec_type"] == "audio"]
    print(f"slideshow_test: {mp4.name} ({label}): {streams}")
    if len(video) != 1 or video[0]["codec_name"] != "h264" or (video[0]["width"], video[0]["height"]) != (WIDTH, HEIGHT):
        failures.append(f"mp4: the video stream is {video}")
    elif int(video[0]["nb_frames"]) != frames or video[0]["r_frame_rate"] != f"{FPS}/1" \
            or abs(float(video[0]["duration"]) - seconds) > 0.5 / FPS:
        failures.append(f"mp4: {video[0]['nb_frames']} frames at {video[0]['r_frame_rate']}, {video[0]['duration']} s; "
                        f"the page promised {frames} at {FPS}, {seconds} s")
    if len(audio) != 1 or audio[0]["codec_name"] != audio_codec:
        failures.append(f"mp4: the sound stream is {audio}, expected {audio_codec} ({label})")

    # Every frame: held ones against the fitted pictures, transition frames
    # against the native library's from the same fitted pictures.
    def expected_frames():
        for i, start in enumerate(starts):
            yield from [fitted[i]] * holds[i]
            if i + 1 == len(order):
                break
            (scratch / "from.rgba").write_bytes(fitted[i])
            (scratch / "to.rgba").write_bytes(fitted[i + 1])
            subprocess.run([reference, "--transition", str(gaps[i]), scratch / "from.rgba", str(WIDTH), str(HEIGHT),
                            scratch / "to.rgba", str(WIDTH), str(HEIGHT), scratch / "frames.rgba", str(n)], check=True)
            native = (scratch / "frames.rgba").read_bytes()
            size = WIDTH * HEIGHT * 4
            # b = min(n, 31) = n here: output frame k shows frame a = k
            yield from (native[k * size:(k + 1) * size] for k in range(n))
            middle = start + holds[i] + n // 2
            if show.preview_frame(middle) != native[(n // 2) * size:(n // 2 + 1) * size]:
                failures.append(f"the preview's frame {middle} differs from the native library's")

    psnr = psnr_per_frame(mp4, expected_frames(), scratch)
    held = [k for i, s in enumerate(starts) for k in range(s, s + holds[i])]
    moving = sorted(set(range(frames)) - set(held))
    if len(psnr) != frames:
        failures.append(f"mp4: {len(psnr)} frames compared, expected {frames}")
    else:
        worst_held, worst_moving = min(psnr[k] for k in held), min(psnr[k] for k in moving)
        print(f"slideshow_test: mp4 PSNR against the expected frames: held at worst {worst_held:.1f} dB, "
              f"transitions at worst {worst_moving:.1f} dB")
        if min(worst_held, worst_moving) < MIN_PSNR:
            failures.append(f"mp4 frames below {MIN_PSNR} dB: " + ", ".join(
                f"{k} ({psnr[k]:.1f})" for k in range(frames) if psnr[k] < MIN_PSNR))

    # The music: cut to the show, at its loudness until the fade, faded out at the end.
    sound = audio_samples(mp4)
    rate = 48000
    steady, end = rms(sound[int(0.2 * rate):int(0.8 * rate)]), rms(sound[-int(0.05 * rate):])
    print(f"slideshow_test: sound {len(sound) / rate:.3f} s, level {steady:.3f} before the fade, {end:.4f} at the end")
    if abs(len(sound) / rate - seconds) > 0.05:
        failures.append(f"mp4: the sound lasts {len(sound) / rate:.3f} s, the show {seconds} s")
    if abs(steady - TONE_AMPLITUDE / math.sqrt(2)) > 0.05 or end > steady / 10:
        failures.append(f"mp4: the sound's level is {steady:.3f} (expected {TONE_AMPLITUDE / math.sqrt(2):.3f}), "
                        f"{end:.4f} at the end (expected faded out)")
    if subprocess.run(["ffmpeg", "-v", "error", "-i", str(mp4), "-f", "null", "-"], capture_output=True, text=True).stderr:
        failures.append("mp4: ffmpeg reports errors decoding it")

    webm, label = show.export("webm", downloads)
    counted = probe(webm, "-count_frames", "-show_entries", "stream=codec_type,codec_name,nb_read_frames")
    kinds = sorted((s["codec_type"], s["codec_name"]) for s in counted["streams"])
    read = [int(s["nb_read_frames"]) for s in counted["streams"] if s["codec_type"] == "video"]
    print(f"slideshow_test: {webm.name} ({label}): {kinds}, {read} frames")
    if kinds != [("audio", "opus"), ("video", "vp9")] or read != [frames]:
        failures.append(f"webm: streams {kinds}, {read} frames; expected VP9 and Opus, {frames} frames")

    # Cancel: a long show, stopped as soon as it starts.
    show.set_number("#show-hold", 20)
    show.find("#show-export").click()
    page.wait.until(lambda d: float(show.find("#show-progress").get_attribute("value")) > 0)
    show.find("#show-cancel").click()
    page.wait.until(lambda d: page.js("return document.body.dataset.showExport") != "running")
    state, text = page.js("return document.body.dataset.showExport"), show.find("#show-status").text
    if state != "cancelled" or "cancelled" not in text or len(list(downloads.iterdir())) != 2:
        failures.append(f"cancel: the export ended {state!r} ({text!r}), the downloads are {sorted(downloads.iterdir())}")
    show.set_number("#show-hold", HOLD)

    # A folder (its pictures by name, the rest left out) and a drop add to the end.
    folder = scratch / "folder"
    (folder / "sub").mkdir(parents=True)
    write_png(folder / "10.png", 8, 8, b"\x80\x40\x20\xff" * 64)
    write_png(folder / "sub" / "2.png", 8, 8, b"\x20\x40\x80\xff" * 64)
    write_png(folder / ".hidden.png", 8, 8, b"\x00\x00\x00\xff" * 64)
    (folder / "notes.txt").write_text("not a picture")
    show.find("#show-folder").send_keys(str(folder))
    page.wait.until(lambda d: "7 pictures in the show" in show.find("#show-status").text)
    page.js_async("""
        const canvas = Object.assign(document.createElement('canvas'), { width: 8, height: 8 });
        const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
        const files = new DataTransfer();
        files.items.add(new File([blob], 'dropped.png', { type: 'image/png' }));
        document.getElementById('show-drop').dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true }));""")
    page.wait.until(lambda d: "8 pictures in the show" in show.find("#show-status").text)
    added = show.order()[5:]
    if added != ["folder/10.png", "folder/sub/2.png", "dropped.png"]:
        failures.append(f"a folder and a drop added {added}")
    for name in reversed(added):
        show.replanned(lambda: show.item(name).find_element(By.CSS_SELECTOR, "[data-role=remove]").click())

    # The fits of the portrait picture (360 x 600 in 1280 x 720: 432 pixels
    # wide when contained, centred): black beside it when contained, its
    # blurred self there when filled.
    portrait_start = starts[order.index("b-portrait.png")]
    for fit in ["contain", "blur"]:
        show.choose("#show-fit", fit)
        page.wait.until(lambda d: "fitted to" in show.find("#show-status").text)
        picture = show.preview_frame(portrait_start)
        side = [picture[4 * (y * WIDTH + x) + c] for y in range(0, HEIGHT, 40) for x in (0, 200, 1079, 1279) for c in range(3)]
        middle = [picture[4 * (y * WIDTH + x) + c] for y in range(0, HEIGHT, 40) for x in (500, 640, 780) for c in range(3)]
        beside = max(side)
        if fit == "contain" and (beside != 0 or max(middle) < 100):
            failures.append(f"contain: beside the picture the brightest byte is {beside}, in it {max(middle)}")
        if fit == "blur" and not 20 < sum(side) / len(side) < sum(middle) / len(middle):
            failures.append(f"blurred fill: beside the picture {sum(side) / len(side):.0f} on average, "
                            f"in it {sum(middle) / len(middle):.0f}")


def check_recording(site, downloads, failures):
    """Without WebCodecs: recorded in real time, and the page says so."""
    no_webcodecs = "for (const name of ['VideoEncoder', 'VideoDecoder', 'VideoFrame', 'AudioEncoder', 'AudioDecoder', " \
                   "'AudioData', 'EncodedVideoChunk', 'EncodedAudioChunk']) delete window[name];"
    with page_session(site, downloads=downloads, before_load=no_webcodecs) as page:
        show = Slideshow(page)
        note = show.find("#show-encoder").text
        if "real time" not in note:
            failures.append(f"without WebCodecs the page says {note!r}")
        Select(show.find("#show-size")).select_by_value("720p")
        show.set_number("#show-hold", 0.3)
        show.set_number("#show-duration", 0.3)
        show.find("#show-built-in").click()
        page.wait.until(lambda d: "2 pictures in the show" in show.find("#show-status").text)
        recording, label = show.export("recording", downloads)
        kinds = [(s["codec_type"], s["codec_name"]) for s in probe(recording, "-show_entries", "stream=codec_type,codec_name")["streams"]]
        # Decoded at its own time base: a recorder stamps each frame when it
        # captures it, so two frames can come closer together than one tick
        # of the frame rate ffmpeg guesses for the file (60 fps), and on that
        # grid they would share a tick. Its own timestamps must increase.
        errors = subprocess.run(["ffmpeg", "-v", "error", "-i", str(recording), "-enc_time_base", "-1",
                                 "-f", "null", "-"], capture_output=True, text=True).stderr
        print(f"slideshow_test: without WebCodecs: {recording.name} ({label}): {kinds}")
        if [k for k in kinds if k[0] == "video"] not in ([("video", "vp9")], [("video", "vp8")]) or errors:
            failures.append(f"the recording has the streams {kinds}; ffmpeg says {errors!r}")
        failures.extend(f"console (without WebCodecs): {m}" for m in page.console_errors())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--reference", required=True)
    args = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory(prefix="morvex-slideshow-test-") as scratch:
        scratch = Path(scratch)
        downloads = scratch / "downloads"
        downloads.mkdir()
        with page_session(args.site, downloads=downloads) as page:
            page.driver.set_script_timeout(120)
            check_show(page, scratch, downloads, args.reference, failures)
            failures.extend(f"console: {m}" for m in page.console_errors())
            failures.extend(f"asked another server for {url}" for url in page.foreign_requests())
        recordings = scratch / "recordings"
        recordings.mkdir()
        check_recording(args.site, recordings, failures)
    for failure in failures:
        print(f"slideshow_test: FAIL {failure}", file=sys.stderr)
    print(f"slideshow_test: {'FAILED' if failures else 'passed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
