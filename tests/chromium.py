"""Debian's Chromium, headless, driven through chromedriver by Selenium, for
the tests that look at pages as a reader does."""
from pathlib import Path

CHROMIUM = Path("/usr/bin/chromium")
DRIVER = Path("/usr/bin/chromedriver")
SKIP = 77  # the exit status ctest counts as a skip

# As a reader's browser on a machine without network: no first-run pages, no
# background fetches, a profile of its own.
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--window-size=1200,900"]


def startbrowser(profile, flags=(), capabilities=None):
    """The driven browser with FLAGS and `flags`, and "", or None and why
    there is none (the Debian package to install)."""
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        return None, "no Selenium for Python (Debian: python3-selenium)"
    for path, package in ((CHROMIUM, "chromium"), (DRIVER, "chromium-driver")):
        if not path.exists():
            return None, f"no {path} (Debian: {package})"
    options = webdriver.ChromeOptions()
    options.binary_location = str(CHROMIUM)
    for flag in FLAGS + list(flags) + [f"--user-data-dir={profile}"]:
        options.add_argument(flag)
    for name, value in (capabilities or {}).items():
        options.set_capability(name, value)
    return webdriver.Chrome(service=Service(str(DRIVER)), options=options), ""
