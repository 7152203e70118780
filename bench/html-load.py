#!/usr/bin/env python3
"""Times how long headless Chromium takes to load the HTML page of a 64 KB
image of plausible code (bench/plausible.py), from disk, and prints it.

    bench/html-load.py [BUILD_DIR] [--repeats N] [--size BYTES]

Each run is a fresh navigation in one browser; the figures are the page's own
navigation timing: the end of its load event (the document parsed, the
script run) and its first contentful paint, the median and the largest of
the runs. Debian packages: chromium, chromium-driver, python3-selenium."""

import argparse
import pathlib
import statistics
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "tools"))
import html_pages  # noqa: E402
from plausible import plausible_image  # noqa: E402

SEED = 6809

TIMING = """
const navigation = performance.getEntriesByType('navigation')[0];
const paint = performance.getEntriesByName('first-contentful-paint')[0];
return [navigation.loadEventEnd, paint ? paint.startTime : -1];
"""


def measure(driver, page, repeats):
    loads, paints = [], []
    for _ in range(repeats):
        driver.get("about:blank")
        driver.get(page.as_uri())  # returns once the load event is over
        load, paint = driver.execute_script(TIMING)
        loads.append(load)
        paints.append(paint)
    return loads, paints


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=str(html_pages.REPOSITORY / "build"))
    parser.add_argument("--repeats", type=int, default=7)
    parser.add_argument("--size", type=int, default=64 * 1024)
    arguments = parser.parse_args()
    if html_pages.browser_programs() is None or not html_pages.have_selenium():
        sys.exit("html-load: chromium, chromedriver and python3-selenium are needed")
    build = pathlib.Path(arguments.build)
    with tempfile.TemporaryDirectory() as work:
        image = pathlib.Path(work) / "CODE64K.BIN"
        image.write_bytes(plausible_image(arguments.size, SEED))
        page = pathlib.Path(work) / "CODE64K.html"
        html_pages.make_page(str(build / "vorn"), str(build / "html_page_tool"), image, 0, page)
        with html_pages.Chromium() as driver:
            loads, paints = measure(driver, page, arguments.repeats)
        page_kilobytes = page.stat().st_size // 1024
    print(f"page of a {arguments.size // 1024} KB image of plausible code ({page_kilobytes} KB), {arguments.repeats} loads")
    print(f"  load event end:         median {statistics.median(loads):7.1f} ms, largest {max(loads):7.1f} ms")
    paints = [paint for paint in paints if paint >= 0]  # not yet recorded when the load ends first
    if paints:
        print(f"  first contentful paint: median {statistics.median(paints):7.1f} ms, largest {max(paints):7.1f} ms")


if __name__ == "__main__":
    main()
