"""The page in headless Chromium as the page's tests and benchmarks drive it:
the local server and the browser started and stopped together, and the few
things every one of them does (wait for the page, read a canvas, check the
console, write a PNG)."""
import base64
import contextlib
import struct
import tempfile
import zlib
from pathlib import Path

from selenium.webdriver.support.ui import WebDriverWait

from chromium import start_browser, start_server


def write_png(path, width, height, rgba):
    """An 8-bit RGBA PNG with no colour chunks, so the browser decodes the
    exact bytes (no colour management applies). Written with zlib so that
    the tests need no image package."""
    raw = b"".join(b"\0" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class Page:
    def __init__(self, driver, address, timeout=30):
        self.driver = driver
        self.address = address
        self.wait = WebDriverWait(driver, timeout)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, *args):
        """Runs `script` as the body of an async function; its `return` value comes back."""
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            f"(async (...args) => {{ {script} }})(...[...arguments].slice(0, -1)).then(done, (e) => done({{ error: String(e) }}));",
            *args)

    def open(self):
        self.driver.get(self.address)
        self.wait.until(lambda d: self.js("return document.body.dataset.ready === 'true'"))

    def canvas_bytes(self, canvas_id):
        """The canvas's RGBA bytes, as getImageData reads them."""
        encoded = self.js("""
            const c = document.getElementById(arguments[0]);
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
            return btoa(s);""", canvas_id)
        return base64.b64decode(encoded)

    def resize(self, width, height, phone=False):
        """The viewport exactly width x height CSS pixels (a phone's: narrow, touch, the viewport meta applied)."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": phone})
        if phone:
            self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def emulate(self, **features):
        """Emulates media features, e.g. emulate(**{"prefers-color-scheme": "dark"})."""
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": name, "value": value} for name, value in features.items()]})

    def console_errors(self):
        return [entry["message"] for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]

    def foreign_requests(self):
        """Every resource the page asked for from anywhere but its own server."""
        return self.js("""
            return performance.getEntriesByType('resource').map((e) => e.name)
                .filter((url) => !url.startsWith(location.origin + '/') && !/^(blob|data):/.test(url));""")


@contextlib.contextmanager
def page_session(site, downloads=None, window=(1366, 768), before_load=None, timeout=30):
    """Serves `site` and opens the page in headless Chromium at `window`
    (width, height); files the page saves go to `downloads`. `before_load`
    is a script run in the page before any of its own."""
    with tempfile.TemporaryDirectory(prefix="morvex-browser-") as profile:
        server, address = start_server(site)
        driver = None
        try:
            driver = start_browser(Path(profile), downloads=downloads)
            page = Page(driver, address, timeout)
            page.resize(*window)
            if before_load is not None:
                driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": before_load})
            page.open()
            yield page
        finally:
            if driver is not None:
                driver.quit()
            server.terminate()
            server.wait()
