"""The HTML page of an image and a headless Chromium to look at it: shared by
tests/html_browser_test.py, tools/html-screenshot.py and bench/html-load.py.

Debian packages: chromium, chromium-driver, python3-selenium."""

import os
import pathlib
import shutil
import subprocess
import tempfile

REPOSITORY = pathlib.Path(__file__).resolve().parent.parent
EXAMPLE = REPOSITORY / "examples" / "DEMO.BIN"
EXAMPLE_ADDRESS = 0x1000

# Flags for a quiet browser that fetches nothing on its own.
CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync"]


def browser_programs():
    """(chromium, chromedriver), or None when either is missing."""
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver")
    return (chromium, driver) if chromium and driver else None


def have_selenium():
    try:
        import selenium  # noqa: F401
    except ImportError:
        return False
    return True


def _vorn_writes_html(vorn):
    help_text = subprocess.run([vorn, "dis", "--help"], capture_output=True, text=True).stdout
    return "--html" in help_text


def make_page(vorn, page_tool, image, address, page, title=None):
    """Writes the page of `image` (a raw image whose first byte is at
    `address`) to `page`: with `vorn dis --html` where vorn has it, else with
    vorn's listing and html_page_tool."""
    image = pathlib.Path(image)
    if _vorn_writes_html(vorn):
        subprocess.run([vorn, "dis", "-l", "-a", hex(address), "--html", str(page), str(image)],
                       check=True, stdout=subprocess.DEVNULL)
        return
    with tempfile.TemporaryDirectory() as work:
        listing = pathlib.Path(work) / "listing.lst"
        with open(listing, "wb") as out:  # standard output: the title is the image's, not the file's
            subprocess.run([vorn, "dis", "-l", "-a", hex(address), str(image)], check=True, stdout=out)
        size = image.stat().st_size
        subprocess.run([page_tool, title or image.name, str(listing), str(page), "%X" % address, "%X" % size,
                        "%X" % address], check=True)


class Chromium:
    """A headless Chromium driven by selenium, with a profile of its own,
    closed and removed on leaving the `with`."""

    def __init__(self, width=1280, height=900, javascript=True):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        chromium, driver = browser_programs()
        self._profile = tempfile.mkdtemp(prefix="vorn-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        for flag in CHROMIUM_FLAGS:
            options.add_argument(flag)
        options.add_argument("--user-data-dir=" + self._profile)
        options.add_argument("--window-size=%d,%d" % (width, height))
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # root has no sandbox to enter
        if not javascript:
            options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
        try:
            self.driver = webdriver.Chrome(service=Service(executable_path=driver), options=options)
        except Exception:
            shutil.rmtree(self._profile, ignore_errors=True)
            raise

    def __enter__(self):
        return self.driver

    def __exit__(self, *exception):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self._profile, ignore_errors=True)
        return False
