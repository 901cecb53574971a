#!/usr/bin/env python3
"""The page's accessibility in headless Chromium: axe-core run in the page at
desktop size (1366 × 768) and phone size (390 × 844), in light and in dark
mode, with the slideshow holding pictures and both error messages showing,
finds no serious or critical violation (its experimental check that a
control's accessible name holds its visible label included: the previews'
Japanese names). Also: a focused preview and the chosen one look unlike
each other; with reduced motion the previews hold still.

    accessibility_test.py --site build/wasm/site --axe node_modules/axe-core/axe.min.js
"""
import argparse
import sys
import tempfile
import time
from pathlib import Path

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_session import page_session

SIZES = {"desktop": ((1366, 768), False), "phone": ((390, 844), True)}
SCHEMES = ["light", "dark"]
# axe leaves its experimental rules out unless asked for them
EXTRA_RULES = ["label-content-name-mismatch"]


def run_axe(page, axe_source):
    if not page.js("return typeof axe === 'object'"):
        page.js(axe_source)
    return page.js_async("""
        const result = await axe.run(document, { rules: Object.fromEntries(arguments[0].map((r) => [r, { enabled: true }])) });
        return result.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help,
                                                nodes: v.nodes.slice(0, 3).map((n) => n.target.join(' ')) }));""",
                         EXTRA_RULES)


def show_errors(page, scratch):
    """Both sections' error messages on screen, where their colour is checked."""
    bad = scratch / "not-a-picture.png"
    bad.write_bytes(b"\x89PNG\r\n\x1a\n this is not a picture")
    page.driver.find_element(By.ID, "from-file").send_keys(str(bad))
    page.wait.until(lambda d: page.js("return document.getElementById('status').classList.contains('error')"))
    noise = scratch / "not-music.mp3"
    noise.write_bytes(b"this is not a sound")
    page.driver.find_element(By.ID, "show-music").send_keys(str(noise))
    page.wait.until(lambda d: page.js("return document.getElementById('show-status').classList.contains('error')"))


LOOK = """
    const b = arguments[0] ?? document.activeElement, s = getComputedStyle(b);
    return { fill: s.backgroundColor, border: s.borderTopColor, outline: s.outlineStyle === 'none' ? null : s.outlineColor,
             chosen: b.getAttribute('aria-pressed') === 'true', ring: b.matches(':focus-visible') };"""


def check_focus_and_choice_differ(page, failures):
    """The chosen preview (not focused) against a focused one (not chosen,
    reached with the Tab key): neither the fill nor the ring's colour may be
    the same."""
    chosen_button = page.driver.find_element(By.CSS_SELECTOR, "#grid button[aria-pressed=true]")
    page.js("document.activeElement?.blur()")
    chosen = page.js(LOOK, chosen_button)
    page.js("arguments[0].focus()", chosen_button)
    ActionChains(page.driver).send_keys(Keys.TAB).perform()
    focused = page.js(LOOK)
    if focused["chosen"] or not focused["ring"] or focused["outline"] is None:
        failures.append(f"Tab from the chosen preview: {focused}, expected another preview with a focus ring")
    elif focused["fill"] == chosen["fill"] or focused["outline"] in (chosen["border"], chosen["outline"]):
        failures.append(f"the focused preview ({focused}) looks like the chosen one ({chosen})")


def check_reduced_motion(page, failures):
    page.emulate(**{"prefers-reduced-motion": "reduce"})
    time.sleep(0.3)
    frames = set()
    for _ in range(10):
        frames.add(page.js("return document.body.dataset.gridFrame"))
        time.sleep(0.1)
    if len(frames) != 1:
        failures.append(f"with reduced motion the previews still move: frames {sorted(frames)}")
    page.emulate(**{"prefers-reduced-motion": "no-preference"})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--axe", required=True, help="axe.min.js")
    args = parser.parse_args()
    axe_source = Path(args.axe).read_text()
    failures = []
    with tempfile.TemporaryDirectory(prefix="morvex-accessibility-test-") as scratch, \
            page_session(args.site) as page:
        scratch = Path(scratch)
        page.driver.find_element(By.ID, "show-built-in").click()
        page.wait.until(lambda d: "2 pictures in the show" in d.find_element(By.ID, "show-status").text)
        show_errors(page, scratch)
        for size, ((width, height), phone) in SIZES.items():
            page.resize(width, height, phone)
            for scheme in SCHEMES:
                page.emulate(**{"prefers-color-scheme": scheme})
                # axe takes a transparent page for white: its contrast check
                # means something in dark mode only on a stated background
                root = page.js("return getComputedStyle(document.documentElement).backgroundColor")
                if root.startswith("rgba("):
                    failures.append(f"{scheme}: the page's background is {root}, not stated")
                violations = run_axe(page, axe_source)
                serious = [v for v in violations if v["impact"] in ("serious", "critical")]
                print(f"accessibility_test: {size} {scheme}: {len(violations)} violations, {len(serious)} serious or critical"
                      + "".join(f"\n  {v['impact']} {v['id']}: {v['help']} {v['nodes']}" for v in violations))
                failures.extend(f"{size} {scheme}: {v['impact']} {v['id']}: {v['help']} at {v['nodes']}" for v in serious)
        page.resize(*SIZES["desktop"][0])
        page.emulate(**{"prefers-color-scheme": "light"})
        check_focus_and_choice_differ(page, failures)
        check_reduced_motion(page, failures)
        failures.extend(f"console: {m}" for m in page.console_errors())
    for failure in failures:
        print(f"accessibility_test: FAIL {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
