#!/usr/bin/python3
"""The built guide's equations as a reader sees them: each page that holds
maths is opened in headless Chromium, MathJax is let finish, and the page
fails when MathJax did not load, reported an error, or left any equation's
TeX source (\\[, \\(, \\begin{...}) in the text a reader sees.

    tests/docs_browser.py GUIDE-HTML-DIR [SCREENSHOT.png]

With SCREENSHOT, the whole Models page is captured there. Exits 77 (a skip)
with the reason where no Chromium, chromedriver or Selenium is installed."""
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from chromium import SKIP, startbrowser  # noqa: E402

WAIT = 120  # seconds for MathJax to load and typeset a page

# Runs once MathJax's queue is empty: what it made of the page.
TYPESET = """
const done = arguments[arguments.length - 1];
const report = () => {
  const text = document.body.innerText;
  done({
    version: MathJax.version,
    equations: document.querySelectorAll('script[type^="math/tex"]').length,
    marked: document.querySelectorAll('.math.notranslate').length,  // Sphinx's, not MathJax's own
    errors: document.querySelectorAll('.MathJax_Error, .noError, merror').length,
    messages: MathJax.Message.Log(),
    source: ['\\\\[', '\\\\(', '\\\\]', '\\\\)', '\\\\begin{'].filter(s => text.includes(s)),
  });
};
const wait = () => (window.MathJax && MathJax.Hub && MathJax.isReady) ? MathJax.Hub.Queue(report)
                                                                       : setTimeout(wait, 50);
wait();
"""


def browser(profile):
    # The guide's pages load MathJax from the system's folder beside them.
    driver, missing = startbrowser(profile, ["--allow-file-access-from-files"])
    if driver:
        driver.set_script_timeout(WAIT)
    return driver, missing


def faults(page, seen):
    """What is wrong with one page's maths, as sentences."""
    found = []
    if not str(seen["version"]).startswith("2."):
        found.append(f"MathJax {seen['version']} ran, not the system's 2.x")
    if seen["equations"] < seen["marked"]:
        found.append(f"{seen['marked']} equations marked, {seen['equations']} taken up by MathJax")
    if seen["errors"]:
        found.append(f"{seen['errors']} equations MathJax could not typeset")
    problems = [m for m in seen["messages"].splitlines()
                if any(word in m.lower() for word in ("error", "fail", "can't", "not available"))]
    if problems:
        found.append("MathJax said: " + "; ".join(problems))
    if seen["source"]:
        found.append("TeX left in the page's text: " + " ".join(seen["source"]))
    return [f"{page.name}: {f}" for f in found]


def main(guide, screenshot=None):
    guide = Path(guide).resolve()
    pages = sorted(p for p in guide.glob("*.html") if 'class="math' in p.read_text(encoding="utf-8"))
    if guide / "models.html" not in pages:
        print(f"{guide}/models.html is missing or holds no maths", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory() as profile:
        driver, missing = browser(profile)
        if driver is None:
            print(f"SKIP: the guide's maths is not checked in a browser: {missing}", file=sys.stderr)
            return SKIP
        from selenium.common.exceptions import TimeoutException
        try:
            problems = []
            for page in pages:
                driver.get(page.as_uri())
                try:
                    seen = driver.execute_async_script(TYPESET)
                except TimeoutException:
                    problems.append(f"{page.name}: MathJax did not load or finish within {WAIT} s")
                    continue
                print(f"{page.name}: {seen['equations']} equations, MathJax {seen['version']}")
                problems += faults(page, seen)
                if screenshot and page.name == "models.html":
                    height = driver.execute_script("return document.documentElement.scrollHeight")
                    driver.set_window_size(1200, height)
                    driver.save_screenshot(str(screenshot))
                    driver.set_window_size(1200, 900)
                    print(f"Models page: {screenshot}")
        finally:
            driver.quit()
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
