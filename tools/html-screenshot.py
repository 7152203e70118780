#!/usr/bin/env python3
"""Writes docs/html-view.png: the HTML page of examples/DEMO.BIN in headless
Chromium, the map at the top and the first lines of the listing, with the
line of one label targeted as a click on a link leaves it.

    tools/html-screenshot.py [BUILD_DIR]    (default: build)

Debian packages: chromium, chromium-driver, python3-selenium."""

import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import html_pages  # noqa: E402

SHOT = html_pages.REPOSITORY / "docs" / "html-view.png"
TARGETED_LABEL = "A_1015"
WIDTH, HEIGHT = 1100, 860


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else html_pages.REPOSITORY / "build")
    if html_pages.browser_programs() is None or not html_pages.have_selenium():
        sys.exit("html-screenshot: chromium, chromedriver and python3-selenium are needed")
    with tempfile.TemporaryDirectory() as work:
        page = pathlib.Path(work) / "DEMO.html"
        html_pages.make_page(str(build / "vorn"), str(build / "html_page_tool"), html_pages.EXAMPLE,
                             html_pages.EXAMPLE_ADDRESS, page)
        with html_pages.Chromium(width=WIDTH, height=HEIGHT) as driver:
            # The window's frame takes room of its own: the page gets exactly this.
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
            driver.get(page.as_uri() + "#" + TARGETED_LABEL)
            # The target's highlight, with the page back at its top.
            driver.execute_script("scrollTo(0, 0)")
            driver.execute_script("return document.readyState")
            driver.save_screenshot(str(SHOT))
    print("wrote", SHOT)


if __name__ == "__main__":
    main()
