#!/usr/bin/python3
"""The page as a user drives it, in headless Chromium, opened from its folder
(file://): the worked example and examples/glasses.csv through the file input,
their downloaded reports against the golden files byte for byte; a workbook's
second sheet against the batch command's report of it; a target
solved and 1,000 draws, against the batch command's numbers for the same file;
a hostile workbook's message against the batch command's; and no request
beyond the page's own folder.

    tests/web_browser.py SITE-DIR QUORVEX-BATCH SOURCE-DIR [SCREENSHOT.png]

Exits 77 (a skip) with the reason where no Chromium, chromedriver or Selenium
is installed."""
import json
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from chromium import SKIP, startbrowser  # noqa: E402

WAIT = 120  # seconds for a run in the page


def browser(profile, downloads):
    # As a user opens it: without leave to read other files from file://.
    driver, missing = startbrowser(profile, capabilities={"goog:loggingPrefs": {"performance": "ALL", "browser": "ALL"}})
    if driver:
        driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": str(downloads)})
    return driver, missing


class Page:
    def __init__(self, driver, downloads):
        self.driver, self.downloads = driver, downloads

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def element(self, id):
        from selenium.webdriver.common.by import By
        return self.driver.find_element(By.ID, id)

    def waitfor(self, what, test):
        end = time.time() + WAIT
        while time.time() < end:
            got = test()
            if got:
                return got
            time.sleep(0.1)
        raise AssertionError(f"the page did not {what} within {WAIT} s: {self.element('status').text}")

    def runs(self):
        return int(self.js("return document.body.dataset.runs || '0'"))

    def run(self, start):
        """Starts a run by start() and waits for it to end."""
        before = self.runs()
        start()
        self.waitfor("end its run", lambda: self.runs() > before)

    def open(self, path):
        self.run(lambda: self.element("file").send_keys(str(path)))

    def download(self, link, name):
        target = self.downloads / name
        target.unlink(missing_ok=True)
        self.element(link).click()
        self.waitfor(f"download {name}", lambda: target.exists() and not Path(str(target) + ".crdownload").exists())
        time.sleep(0.2)
        return target.read_bytes()

    def column(self, key):
        """The results table's column `key`, in the table's order, with each row's title."""
        return self.js("""return [...document.querySelectorAll('#results tr[data-record]')].map(tr =>
            [tr.querySelector('td[data-key=title]').textContent, tr.querySelector(`td[data-key=${arguments[0]}]`).textContent]);""", key)


def batch(command, *args, cwd):
    return subprocess.run([command, *args], cwd=cwd, capture_output=True, text=True)


def hostile_workbook(path):
    """A workbook one of whose cells names a shared string it lacks."""
    sheet = ('<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
             '<row r="1"><c r="A1" t="inlineStr"><is><t>Sample</t></is></c></row>'
             '<row r="2"><c r="A2" t="s"><v>7</v></c></row></sheetData></worksheet>')
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("xl/workbook.xml", '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                   'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
                   '<sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/'
                   '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/'
                   'officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
        z.writestr("xl/worksheets/sheet1.xml", sheet)


def spreads(stdout):
    """The batch command's log fO2 spreads per title: sd, p16, p84."""
    rows = {}
    for line in stdout.splitlines():
        m = re.match(r"\s+log fO2\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+\S+\s+\S+\s+\S+\s+\S+\s+(.*)$", line)
        if m:
            rows[m.group(7)] = {"sd": float(m.group(3)), "p16": float(m.group(4)), "p84": float(m.group(6))}
    return rows


def targets(stdout):
    """The batch command's solved ratio per title."""
    rows = {}
    for line in stdout.splitlines():
        m = re.match(r"\s+(0\.\d{4})\s+\S+\s+0\.500\s.*?\d  (\S.*)$", line)
        if m:
            rows[m.group(2)] = m.group(1)
    return rows


def check(page, site, command, source, work, problems):
    # The reports, downloaded, byte for byte.
    for name in ("worked_example.txt", "glasses.csv"):
        page.open(source / "examples" / name)
        report = name.rsplit(".", 1)[0] + "_o.txt"
        if page.download("download", report) != (source / "examples" / report).read_bytes():
            problems.append(f"{report}: the page's report differs from examples/{report}")
        print(f"{name}: {page.element('status').text}")

    # A target, then draws, as the batch command runs them on the same file.
    shutil.copy(source / "examples" / "glasses.csv", work / "glasses.csv")
    expected = batch(command, "--target", "qfm+0.5", "--mc", "1000", "glasses.csv", cwd=work).stdout
    page.element("target").send_keys("qfm+0.5")
    page.run(lambda: page.element("solve").click())
    solved = dict(page.column("target"))
    if solved != targets(expected):
        problems.append(f"target qfm+0.5: the page solved {solved}, the batch command {targets(expected)}")
    page.run(lambda: page.element("uncertainty").click())
    drawn = {key: dict(page.column(key)) for key in ("sd", "p16", "p84")}
    for title, want in spreads(expected).items():
        for key, value in want.items():
            got = float(drawn[key].get(title, "nan"))
            if not abs(got - value) <= 0.0015:
                problems.append(f"{title}: 1,000 draws give log fO2 {key} {got} in the page, {value} in the batch command")
    print(f"target and draws: {solved}, {drawn['sd']}")
    page.waitfor("draw the band", lambda: page.js("return page.band !== null"))

    # A workbook's second sheet, chosen as the page asks, read in the page and
    # its workers by their zip and XML libraries: the batch command's report.
    shutil.copy(source / "tests" / "fixtures" / "tables" / "workbook.xlsx", work / "workbook.xlsx")
    batch(command, "--sheet", "Second run", "workbook.xlsx", cwd=work)
    page.element("file").send_keys(str(work / "workbook.xlsx"))
    page.waitfor("ask for a sheet", lambda: page.element("sheetchoice").is_displayed())
    page.js("document.getElementById('sheet').value = 'Second run'")
    page.run(lambda: page.element("sheetchoice").submit())
    if page.download("download", "workbook_o.txt") != (work / "workbook_o.txt").read_bytes():
        problems.append("workbook.xlsx, sheet 'Second run': the page's report differs from the batch command's")
    print(f"workbook.xlsx: {page.element('status').text}")

    # A hostile workbook: the batch command's message.
    hostile_workbook(work / "hostile.xlsx")
    said = batch(command, "hostile.xlsx", cwd=work).stderr.strip().removeprefix("quorvex-batch: ")
    page.element("file").send_keys(str(work / "hostile.xlsx"))
    shown = page.waitfor("refuse hostile.xlsx", lambda: page.element("status").get_attribute("class") == "error"
                         and page.element("status").text)
    if shown != said:
        problems.append(f"hostile.xlsx: the page says {shown!r}, the batch command {said!r}")
    print(f"hostile.xlsx: {shown}")


def requests(driver, site):
    """Every request the page made outside its own folder."""
    own = site.as_uri() + "/"
    outside = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] in ("Network.requestWillBeSent", "Network.webSocketCreated"):
            url = message["params"].get("request", {}).get("url") or message["params"].get("url", "")
            if not (url.startswith(own) or url.startswith("blob:") or url.startswith("data:")):
                outside.append(url)
    return outside


def main(site, command, source, screenshot=None):
    site, source = Path(site).resolve(), Path(source).resolve()
    command = str(Path(command).resolve())
    if not (site / "index.html").exists():
        print(f"{site}/index.html is missing: build the page with scripts/web.sh", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory() as profile, tempfile.TemporaryDirectory() as temp:
        work, downloads = Path(temp) / "work", Path(temp) / "downloads"
        work.mkdir()
        downloads.mkdir()
        driver, missing = browser(profile, downloads)
        if driver is None:
            print(f"SKIP: the page is not tested in a browser: {missing}", file=sys.stderr)
            return SKIP
        problems = []
        try:
            page = Page(driver, downloads)
            driver.set_window_size(1400, 1000)
            # What the browser loads of its own at start is none of the page's.
            driver.get("about:blank")
            driver.get_log("performance")
            driver.get((site / "index.html").as_uri())
            page.waitfor("load its module", lambda: page.js("return document.body.dataset.ready"))
            check(page, site, command, source, work, problems)
            if screenshot:
                page.open(source / "examples" / "glasses.csv")
                page.run(lambda: page.element("uncertainty").click())
                page.waitfor("draw the band", lambda: page.js("return page.band !== null"))
                driver.save_screenshot(str(screenshot))
                print(f"screenshot: {screenshot}")
            problems += [f"a request outside the page's folder: {url}" for url in requests(driver, site)]
            problems += [f"the browser said: {e['message']}" for e in driver.get_log("browser") if e["level"] == "SEVERE"]
        finally:
            driver.quit()
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
