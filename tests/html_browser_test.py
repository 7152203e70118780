"""The HTML page of the example in a real browser: headless Chromium driven
by selenium loads it from disk; a click on a map cell, on a link, a search
and the label keys each show the right line, and without JavaScript the map
and the links still work.

    html_browser_test.py VORN HTML_PAGE_TOOL

Exits 77 (skipped) when chromium, chromedriver or selenium is missing."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tools"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "bench"))
import html_pages  # noqa: E402
from plausible import plausible_image  # noqa: E402

SKIPPED = 77

# Where a line is when it is shown: the target of the page, and inside the
# window below the bar that stays at the top.
TARGET_SHOWN = """
const element = document.getElementById(arguments[0]);
const box = element.getBoundingClientRect();
const bar = document.querySelector('.bar').getBoundingClientRect();
const target = document.querySelector(':target');
return {targeted: target !== null && target.id === arguments[0],
        visible: box.top >= bar.bottom - 1 && box.bottom <= window.innerHeight};
"""

# The id of the last label with an id before element arguments[0].
LABEL_BEFORE = """
const target = document.getElementById(arguments[0]);
const labels = Array.from(document.querySelectorAll('.lb[id]'));
return labels.filter(label => label.compareDocumentPosition(target) & Node.DOCUMENT_POSITION_FOLLOWING).pop().id;
"""


class PageInBrowser(unittest.TestCase):
    page = None
    javascript = True

    @classmethod
    def setUpClass(cls):
        cls.browser = html_pages.Chromium(width=1000, height=500, javascript=cls.javascript)
        cls.driver = cls.browser.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)

    def setUp(self):
        self.driver.get(pathlib.Path(self.page).as_uri())

    def assertShown(self, element_id):
        self.assertEqual(self.driver.execute_script("return location.hash"), "#" + element_id)
        self.assertEqual(self.driver.execute_script(TARGET_SHOWN, element_id), {"targeted": True, "visible": True})

    def click(self, selector):
        from selenium.webdriver.common.by import By
        # Into the middle of the window first, as a reader would see it (not
        # under the bar at the top, where the driver would scroll it).
        element = self.driver.find_element(By.CSS_SELECTOR, selector)
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", element)
        element.click()


class WithJavaScript(PageInBrowser):
    def test_map_cell_shows_its_first_line(self):
        # The cell of 1060-106F: the string at 1065 is its first line.
        self.click('#page-map a[title^="1060-"]')
        self.assertShown("a-1065")

    def test_operand_link_shows_its_label(self):
        self.click('#a-1004 ~ a[href="#A_100A"]')
        self.assertShown("A_100A")

    def test_search_by_name_and_by_address(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys
        for text, shown in [("A_1043", "A_1043"), ("a_1038", "A_1038"), ("1050", "a-1051"), ("16'1096", "a-1096")]:
            box = self.driver.find_element(By.ID, "page-search")
            box.clear()
            box.send_keys(text, Keys.ENTER)
            self.assertShown(shown)

    def test_keys_step_from_label_to_label(self):
        from selenium.webdriver.common.action_chains import ActionChains
        for key, shown in [("n", "A_1000"), ("j", "A_100A"), ("n", "A_100F"), ("k", "A_100A"), ("p", "A_1000")]:
            ActionChains(self.driver).send_keys(key).perform()
            self.assertShown(shown)

    def test_keys_after_a_hash_that_is_no_escape(self):
        # "#%E0" cannot be decoded: it names no line, and the keys still work.
        from selenium.webdriver.common.action_chains import ActionChains
        self.driver.get(pathlib.Path(self.page).as_uri() + "#%E0")
        ActionChains(self.driver).send_keys("n").perform()
        self.assertShown("A_1000")

    def test_nothing_is_fetched(self):
        self.assertEqual(self.driver.execute_script("return performance.getEntriesByType('resource').length"), 0)


class LargePage(PageInBrowser):
    """16 KB of plausible code: the listing's blocks far below the window are
    laid out only when a jump reaches them."""
    large_page = None

    def setUp(self):
        self.driver.get(pathlib.Path(self.large_page).as_uri())

    def test_last_map_cell_then_the_label_before_it(self):
        from selenium.webdriver.common.action_chains import ActionChains
        target = self.driver.execute_script(
            "return document.querySelector('#page-map a:last-of-type').getAttribute('href').slice(1)")
        self.click("#page-map a:last-of-type")
        self.assertShown(target)
        before = self.driver.execute_script(LABEL_BEFORE, target)
        ActionChains(self.driver).send_keys("p").perform()
        self.assertShown(before)


class WithoutJavaScript(PageInBrowser):
    javascript = False

    def test_map_and_links_are_plain_anchors(self):
        from selenium.webdriver.common.by import By
        self.assertFalse(self.driver.find_element(By.ID, "page-find").is_displayed())
        self.click('#page-map a[title^="1090-"]')
        self.assertShown("a-1096")
        self.click('#a-1008 ~ a[href="#A_104E"]')
        self.assertShown("A_104E")


def main():
    if html_pages.browser_programs() is None or not html_pages.have_selenium():
        print("skipped: chromium, chromedriver or python3-selenium is missing")
        return SKIPPED
    vorn, page_tool = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as work:
        PageInBrowser.page = pathlib.Path(work) / "DEMO.html"
        html_pages.make_page(vorn, page_tool, html_pages.EXAMPLE, html_pages.EXAMPLE_ADDRESS, PageInBrowser.page)
        LargePage.large_page = pathlib.Path(work) / "CODE16K.html"
        image = pathlib.Path(work) / "CODE16K.BIN"
        image.write_bytes(plausible_image(16 * 1024, 6809))
        html_pages.make_page(vorn, page_tool, image, 0, LargePage.large_page)
        suite = unittest.TestSuite()
        for case in (WithJavaScript, LargePage, WithoutJavaScript):
            suite.addTests(unittest.defaultTestLoader.loadTestsFromTestCase(case))
        result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
