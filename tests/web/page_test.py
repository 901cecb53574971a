#!/usr/bin/env python3
"""The page's two-picture view in headless Chromium, driven through
chromedriver as a person would use it: it loads from the local server, takes
two test pictures through its file inputs, shows every frame of every
transition in its large view (chosen from the grid, stepped with the
keyboard on the scrubber), and each frame read back from the canvas must
equal the native library's, byte for byte. Also: playing at 30 frames a
second shows 30 frames a second; an undecodable file leaves a message and
the previous pictures; a photo's orientation tag turns it; a portrait
picture keeps the view within a 1366 × 768 screen; on a phone every label
stays beside its field; the download is a WebM file; the module's errors
are thrown as documented and a frame painted in place chains on as the next
from-picture; the console stays free of errors; screenshots of the grid and
of the page at desktop and phone width are kept as artefacts.

    page_test.py --site build/wasm/site --reference build/native/morvex_rgba_reference --artefacts DIR
"""
import argparse
import base64
import random
import re
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from page_session import page_session, write_png

# The number of transitions, as the host header states it.
TRANSITION_COUNT = int(re.search(r"#define NPI_TRANSITION_COUNT (\d+)",
                                 (Path(__file__).resolve().parents[2] / "include/morvex/npi.h").read_text()).group(1))

FRAME_COUNT = 7  # b of every transition shown
WIDTH, HEIGHT = 67, 45
DESKTOP, PHONE = (1366, 768), (390, 844)
PLAY_FPS, PLAY_SECONDS = 30, 3


def test_picture(seed):
    """Noise with flat runs, opaque (the page flattens transparency on white)."""
    rng = random.Random(seed)
    pixels = bytearray()
    for i in range(WIDTH * HEIGHT):
        colour = (128, 128, 128) if (i // 16) % 5 == 0 else (rng.randrange(256), rng.randrange(256), rng.randrange(256))
        pixels += bytes(colour) + b"\xff"
    return bytes(pixels)


def with_orientation(jpeg, orientation):
    """The JPEG with an EXIF block whose orientation tag says how to turn it
    (6: the stored picture is to be turned 90 degrees clockwise)."""
    tiff = b"MM\0*" + struct.pack(">I", 8) + struct.pack(">H", 1) + struct.pack(">HHIHH", 0x0112, 3, 1, orientation, 0) \
        + struct.pack(">I", 0)
    app1 = b"Exif\0\0" + tiff
    return jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + jpeg[2:]


def pictures_shown(page):
    return int(page.js("return Number(document.body.dataset.pictures || 0)"))


def choose_file(page, slot, path):
    """Chooses the file for a slot; returns the count of picture sets shown before."""
    shown = pictures_shown(page)
    page.driver.find_element(By.ID, f"{slot}-file").send_keys(str(path))
    return shown


def compare_frames(page, expected, failures):
    """Every frame of every transition in the large view against the native frames."""
    frames = page.js("return [...document.querySelectorAll('#grid button')].length")
    count = page.driver.find_element(By.ID, "frames")
    count.send_keys(Keys.CONTROL, "a")
    count.send_keys(str(FRAME_COUNT), Keys.TAB)
    shown = page.js("return document.getElementById('frame-count-shown').value")
    if shown != str(FRAME_COUNT):
        failures.append(f"the view shows {shown} frames after {FRAME_COUNT} was typed")
        return 0
    frame_bytes = WIDTH * HEIGHT * 4
    compared = differing_frames = differing_bytes = 0
    scrubber = page.driver.find_element(By.ID, "frame")
    for index in range(frames):
        page.driver.find_element(By.CSS_SELECTOR, f"#grid button[data-index='{index}']").click()
        scrubber.send_keys(Keys.HOME)
        for a in range(FRAME_COUNT):
            if a > 0:
                scrubber.send_keys(Keys.ARROW_RIGHT)
            shown = page.js("return Number(document.getElementById('frame').value)")
            if shown != a:
                failures.append(f"transition {index}: the scrubber shows frame {shown}, expected {a}")
                return compared
            offset = (index * FRAME_COUNT + a) * frame_bytes
            want = expected[offset:offset + frame_bytes]
            got = page.canvas_bytes("view")
            compared += 1
            if got != want:
                differing_frames += 1
                differing_bytes += sum(1 for x, y in zip(got, want) if x != y) if len(got) == len(want) else frame_bytes
    print(f"page_test: {compared} frames of {frames} transitions compared with the native library's: "
          f"{differing_frames} differ ({differing_bytes} bytes)")
    if compared != frames * FRAME_COUNT or frames != TRANSITION_COUNT:
        failures.append(f"compared {compared} frames of {frames} transitions")
    if differing_frames:
        failures.append(f"{differing_frames} frames differ from the native library's")
    return compared


MODULE_ERRORS = """
const done = arguments[arguments.length - 1];
const { loadMorvex } = await import('./morvex/morvex.mjs');
const morvex = await loadMorvex();
const picture = new ImageData(4, 3);
const pair = morvex.pair(picture, picture);
const detached = new Uint8ClampedArray(48);
structuredClone(detached.buffer, { transfer: [detached.buffer] });
const cases = {
    zeroSize: () => morvex.pair({ data: new Uint8ClampedArray(0), width: 0, height: 0 }, picture),
    hugeSize: () => morvex.pair({ data: new Uint8ClampedArray(4), width: 20000, height: 20000 }, picture),
    notAPicture: () => morvex.pair('photo.jpg', picture),
    badIndex: () => pair.paint(TRANSITION_COUNT, 0, 1),
    badSlug: () => pair.paint('spiral', 0, 1),
    bOutOfRange: () => pair.paint(0, 0, 32),
    aOutOfRange: () => pair.paint(0, 3, 3),
    destinationTooSmall: () => pair.paint(0, 0, 1, new Uint8ClampedArray(47)),
    destinationDetached: () => pair.paint(0, 0, 1, detached),
    destinationOtherSize: () => pair.paint(0, 0, 1, new ImageData(3, 4)),
    // a frame in place as the next from-picture, while a large to-picture grows the memory
    chained: () => morvex.pair(pair.paintInPlace(0, 0, 1), new ImageData(4096, 1024)).free(),
};
const thrown = {};
for (const [name, call] of Object.entries(cases)) {
    try { call(); thrown[name] = 'nothing'; } catch (e) { thrown[name] = `${e.name}: ${e.message}`; }
}
pair.free();
const frame = pair.paint === undefined ? null : (() => { try { pair.paint(0, 0, 1); return 'nothing'; } catch (e) { return e.name; } })();
thrown.afterFree = frame;
done(thrown);
"""

EXPECTED_ERRORS = {
    "zeroSize": "RangeError: from.width:",
    "hugeSize": "RangeError: from: 20000 × 20000 is more than",
    "notAPicture": "TypeError: from: expected ImageData",
    "badIndex": f"RangeError: transition: no transition {TRANSITION_COUNT}",
    "badSlug": 'RangeError: transition: no transition named "spiral"',
    "bOutOfRange": "RangeError: b:",
    "aOutOfRange": "RangeError: a:",
    "destinationTooSmall": "RangeError: destination:",
    "destinationDetached": "TypeError: destination: its buffer is detached",
    "destinationOtherSize": "RangeError: destination: expected 4 × 3, got 3 × 4",
    "chained": "nothing",
    "afterFree": "TypeError",
}


def check_playback(page, failures):
    """Plays the view at 30 fps for 3 s and counts the frames it advances,
    read off the frame it shows at every display refresh (each refresh's
    step, modulo the frame count, as the frames loop) and timed by the
    refreshes' own time stamps, so that a loaded machine's late refreshes
    neither lose frames (a step of two counts two) nor stretch the time."""
    fps = page.driver.find_element(By.ID, "fps")
    fps.send_keys(Keys.CONTROL, "a")
    fps.send_keys(str(PLAY_FPS), Keys.TAB)
    advanced = page.js_async("""
        const play = document.getElementById('play'), frame = document.getElementById('frame');
        const count = Number(frame.max) + 1;
        play.click();
        const start = await new Promise(requestAnimationFrame);
        let now = start, shown = Number(frame.value), advanced = 0;
        while (now - start < arguments[0] * 1000) {
            now = await new Promise(requestAnimationFrame);
            const a = Number(frame.value);
            advanced += (a - shown + count) % count;
            shown = a;
        }
        play.click();
        return advanced;""", PLAY_SECONDS)
    print(f"page_test: playing at {PLAY_FPS} fps for {PLAY_SECONDS} s advanced {advanced} frames")
    expected = PLAY_FPS * PLAY_SECONDS
    if not expected - 2 <= advanced <= expected + 2:
        failures.append(f"playing at {PLAY_FPS} fps for {PLAY_SECONDS} s advanced {advanced} frames, expected {expected} ± 2")


def check_portrait_fits(page, path, failures):
    """A portrait picture at 1366 × 768: the view and its Play button within the screen."""
    shown = choose_file(page, "from", path)
    page.wait.until(lambda d: pictures_shown(page) > shown)
    page.js("document.getElementById('view-heading').scrollIntoView()")
    view, play = page.js("""
        const box = (id) => document.getElementById(id).getBoundingClientRect();
        return [box('view').height, box('play').bottom];""")
    if view > DESKTOP[1] or play > DESKTOP[1]:
        failures.append(f"a portrait picture: the view is {view:.0f} px tall, Play ends at {play:.0f} px, "
                        f"on a screen {DESKTOP[1]} px tall")


def check_labels_beside_fields(page, failures):
    """Every label of the view's controls on the row of its field."""
    apart = page.js("""
        return [...document.querySelectorAll('.controls label')].filter((label) => {
            const field = document.getElementById(label.htmlFor);
            if (field === null) return false;
            const a = label.getBoundingClientRect(), b = field.getBoundingClientRect();
            return a.bottom <= b.top || b.bottom <= a.top;   // no row in common
        }).map((label) => label.textContent);""")
    if apart:
        failures.append(f"phone width: labels on another row than their fields: {apart}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--artefacts", required=True)
    args = parser.parse_args()
    artefacts = Path(args.artefacts)
    artefacts.mkdir(parents=True, exist_ok=True)
    failures = []

    with tempfile.TemporaryDirectory(prefix="morvex-page-test-") as scratch:
        scratch = Path(scratch)
        from_rgba, to_rgba = test_picture(1), test_picture(2)
        write_png(scratch / "from.png", WIDTH, HEIGHT, from_rgba)
        write_png(scratch / "to.png", WIDTH, HEIGHT, to_rgba)
        write_png(scratch / "portrait.png", 640, 960, bytes([90, 140, 200, 255]) * (640 * 960))
        (scratch / "not-a-picture.png").write_bytes(b"\x89PNG\r\n\x1a\n this is not a picture")
        (scratch / "from.rgba").write_bytes(from_rgba)
        (scratch / "to.rgba").write_bytes(to_rgba)
        subprocess.run([args.reference, scratch / "from.rgba", str(WIDTH), str(HEIGHT), scratch / "to.rgba", str(WIDTH),
                        str(HEIGHT), scratch / "frames.rgba", str(FRAME_COUNT)], check=True)
        expected = (scratch / "frames.rgba").read_bytes()

        with page_session(args.site, window=DESKTOP) as page:
            driver = page.driver
            shown = choose_file(page, "from", scratch / "from.png")
            page.wait.until(lambda d: pictures_shown(page) > shown)
            shown = choose_file(page, "to", scratch / "to.png")
            page.wait.until(lambda d: pictures_shown(page) > shown)
            size = page.js("const c = document.getElementById('view'); return [c.width, c.height]")
            if size != [WIDTH, HEIGHT]:
                failures.append(f"the view is {size}, expected the from-picture's size {[WIDTH, HEIGHT]}")
            else:
                compare_frames(page, expected, failures)
            check_playback(page, failures)

            # An undecodable file: a message, and the previous pictures stay.
            before = page.canvas_bytes("view")
            shown = choose_file(page, "from", scratch / "not-a-picture.png")
            page.wait.until(lambda d: page.js("return document.getElementById('status').classList.contains('error')"))
            message = driver.find_element(By.ID, "status").text
            if "not-a-picture.png" not in message or "previous pictures are kept" not in message:
                failures.append(f"undecodable file: the page says {message!r}")
            if pictures_shown(page) != shown or page.canvas_bytes("view") != before:
                failures.append("undecodable file: the previous pictures were not kept")

            thrown = driver.execute_async_script(MODULE_ERRORS.replace("TRANSITION_COUNT", str(TRANSITION_COUNT)))
            for name, start in EXPECTED_ERRORS.items():
                if not str(thrown.get(name)).startswith(start):
                    failures.append(f"module error {name}: {thrown.get(name)!r}, expected {start!r}…")

            check_portrait_fits(page, scratch / "portrait.png", failures)

            # A photo whose orientation tag turns it: the frames take its turned size.
            jpeg = base64.b64decode(driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                const c = document.createElement('canvas');
                c.width = 40; c.height = 20;
                c.getContext('2d').fillRect(0, 0, 40, 20);
                c.toBlob(async (blob) => {
                    const bytes = new Uint8Array(await blob.arrayBuffer());
                    done(btoa(String.fromCharCode(...bytes)));
                }, 'image/jpeg');"""))
            (scratch / "turned.jpg").write_bytes(with_orientation(jpeg, 6))
            shown = choose_file(page, "from", scratch / "turned.jpg")
            page.wait.until(lambda d: pictures_shown(page) > shown)
            size = page.js("const c = document.getElementById('view'); return [c.width, c.height]")
            if size != [20, 40]:
                failures.append(f"a 40 × 20 photo tagged to be turned a quarter gives {size} frames, expected [20, 40]")

            # The download: a WebM file of the shown animation.
            driver.find_element(By.ID, "download").click()
            page.wait.until(lambda d: "Saved" in d.find_element(By.ID, "status").text)
            recording = driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                const link = document.getElementById('download-link');
                const blob = await (await fetch(link.href)).blob();
                const head = new Uint8Array(await blob.slice(0, 4).arrayBuffer());
                done([link.download, blob.type, blob.size, [...head]]);""")
            name, kind, size, head = recording
            if not name.endswith(".webm") or kind != "video/webm" or size < 100 or head != [0x1A, 0x45, 0xDF, 0xA3]:
                failures.append(f"download: {recording}")

            # Screenshots of the built-in pictures, for a person to look at.
            driver.find_element(By.ID, "built-in").click()
            page.wait.until(lambda d: "built-in" in d.find_element(By.ID, "status").text)
            driver.execute_script("document.getElementById('grid').scrollIntoView()")
            # halfway through the previews' transitions, where every geometry shows:
            # frames 11 to 14 of 24 last a third of a second of the previews'
            # 2.5 s cycle, so the wait polls far more often than that (a poll
            # every half second, a fifth of the cycle, can miss them every time)
            WebDriverWait(driver, 30, poll_frequency=0.02).until(
                lambda d: page.js("return document.body.dataset.gridFrame") in ("11", "12", "13", "14"))
            driver.find_element(By.CSS_SELECTOR, ".grid-section").screenshot(str(artefacts / "grid.png"))
            for name, (width, height) in [("desktop", DESKTOP), ("phone", PHONE)]:
                page.resize(width, height, phone=name == "phone")
                if name == "phone":
                    check_labels_beside_fields(page, failures)
                if page.js("return document.documentElement.scrollWidth > window.innerWidth"):
                    failures.append(f"{name} width: the page scrolls sideways")
                page.resize(width, min(page.js("return document.documentElement.scrollHeight"), 8000), phone=name == "phone")
                driver.execute_script("window.scrollTo(0, 0)")
                driver.save_screenshot(str(artefacts / f"page-{name}.png"))

            failures.extend(f"console: {m}" for m in page.console_errors())

    print(f"page_test: screenshots in {artefacts}")
    for failure in failures:
        print(f"page_test: FAIL {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
