"""The page's slideshow section driven through its controls, as the
slideshow's test and the export benchmark use it."""
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select


def wait_for_file(folder, name, timeout=60):
    path = folder / name
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if path.exists() and not any(folder.glob("*.crdownload")):
            return path
        time.sleep(0.1)
    raise AssertionError(f"{name} was not saved in {folder}: {sorted(p.name for p in folder.iterdir())}")


class Slideshow:
    """The slideshow section, driven through its controls."""

    def __init__(self, page):
        self.page = page
        self.driver = page.driver

    def find(self, css):
        return self.driver.find_element(By.CSS_SELECTOR, css)

    def order(self):
        return self.page.js("return [...document.querySelectorAll('#show-list .picture-name')].map((e) => e.textContent)")

    def handle(self, name):
        return self.driver.find_element(By.XPATH, f"//ol[@id='show-list']/li[span[@class='picture-name']='{name}']"
                                                  "/button[@data-role='handle']")

    def item(self, name):
        return self.handle(name).find_element(By.XPATH, "..")

    def plans(self):
        return int(self.page.js("return Number(document.body.dataset.showPlans || 0)"))

    def replanned(self, action):
        """Does `action` and waits until the show is planned anew."""
        before = self.plans()
        action()
        self.page.wait.until(lambda d: self.plans() > before)

    def set_number(self, css, value):
        field = self.find(css)
        if field.get_attribute("value") != "" and float(field.get_attribute("value")) == value:
            return  # as it is: no change, no new plan
        self.replanned(lambda: (field.send_keys(Keys.CONTROL, "a"), field.send_keys(str(value), Keys.TAB)))

    def choose(self, css, value):
        self.replanned(lambda: Select(self.find(css)).select_by_value(value))

    def add_pictures(self, paths):
        """Chooses the files in the picker for many; waits until all are in the show."""
        self.find("#show-files").send_keys("\n".join(str(p) for p in paths))
        count = len(paths) + len(self.order())
        self.page.wait.until(lambda d: f"{count} pictures in the show" in self.find("#show-status").text)

    def use_music(self, path):
        self.replanned(lambda: self.find("#show-music").send_keys(str(path)))

    def promise(self):
        summary = self.find("#show-summary")
        return int(summary.get_attribute("data-frames")), float(summary.get_attribute("data-seconds"))

    def transitions_after(self):
        """Each gap's transition index, as the page planned it."""
        slugs = self.page.js("""
            return [...document.querySelectorAll('#show-list select[data-role=transition]')].slice(0, -1).map((s) =>
                s.value === '' || s.value === 'random' ? /\\(now (.*)\\)/.exec(s.options[0].textContent)?.[1] ?? null
                                                       : s.selectedOptions[0].textContent.match(/\\((.*)\\)/)[1]);""")
        index = {slug: i for i, slug in enumerate(self.page.js(
            "return [...document.querySelectorAll('#show-transition option')].slice(2).map((o) => /\\((.*)\\)$/.exec(o.textContent)[1])"))}
        return [index[slug] for slug in slugs]

    def preview_frame(self, k):
        self.page.js("""
            const r = document.getElementById('show-position');
            r.value = String(arguments[0]);
            r.dispatchEvent(new Event('input'));""", k)
        return self.page.canvas_bytes("show-preview")

    def export(self, format_id, downloads):
        """Exports in the format of that id; the saved file and the format's label."""
        choice = Select(self.find("#show-format"))
        choice.select_by_value(format_id)
        label = choice.first_selected_option.text
        self.find("#show-export").click()
        self.page.wait.until(lambda d: self.page.js("return document.body.dataset.showExport") not in (None, "running"))
        state = self.page.js("return document.body.dataset.showExport")
        if state != "done":
            raise AssertionError(f"export {format_id}: {state}: {self.find('#show-status').text}")
        return wait_for_file(downloads, self.find("#show-download").get_attribute("download")), label
