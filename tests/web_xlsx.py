#!/usr/bin/python3
"""xlsx workbooks read by the page's module under node, through the page's zip
and XML libraries (web/site/xlsxhooks.js), against the batch command: the same
report from a workbook deflated and stored, and the same message for archives
that are damaged and for XML a workbook may not hold (where XML is not
well-formed, the description after the part's name is the parser's own).

    tests/web_xlsx.py MODULE-DIR QUORVEX-BATCH SOURCE-DIR

Exits 77 (a skip) where the module is not built (scripts/web.sh) or node is
missing."""
import base64
import json
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

SKIP = 77

# Each file's report and message from the module, a JSON line each.
READER = r"""
const fs = require('fs'), path = require('path');
const [lib, web, ...files] = process.argv.slice(1);
(async () => {
  const Quorvex = require(path.join(lib, 'quorvex.js'));
  const core = await Quorvex({ wasmBinary: fs.readFileSync(path.join(lib, 'quorvex.wasm')), print() {}, printErr() {} });
  Object.assign(core, require(path.join(web, 'site/xlsxhooks.js'))({
    fflate: require(path.join(web, 'node_modules/fflate')), sax: require(path.join(web, 'node_modules/sax')) }));
  core.FS.mkdir('/in');
  core.FS.chdir('/in');
  for (const file of files) {
    const name = path.basename(file);
    core.FS.writeFile(name, fs.readFileSync(file));
    const share = core.runshare({ path: name, sheet: '', conditions: true, first: 0, end: -1, showmodels: false,
                                  target: '', draws: 0 }, () => {});
    const report = share.error ? '' : Buffer.concat([Buffer.from(core.reportheader()), Buffer.from(share.report)]);
    console.log(JSON.stringify({ name, report: Buffer.from(report).toString('base64'), error: share.error || '' }));
  }
})();
"""

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
HEADER = ["Sample", "SiO2", "TiO2", "Al2O3", "FeO", "MgO", "CaO", "Na2O", "K2O", "P (kbar)", "T (C)", "Fe3+/FeTot"]
ROWS = [["MORB glass", 50.1, 1.2, 15.3, 9.1, 7.5, 11.2, 2.6, 0.4, 2, 1250, 0.12],
        ["Andesite &amp; ash", 58.2, 0.9, 17.1, 6.2, 3.9, 7.1, 3.6, 1.5, 1, 1100, 0.25]]


def cell(column, row, value):
    ref = f"{chr(65 + column)}{row}"
    if isinstance(value, str):
        return f'<c r="{ref}" t="inlineStr"><is><t>{value}</t></is></c>'
    return f'<c r="{ref}"><v>{value}</v></c>'


def sheet_of(rows):
    data = "".join(f'<row r="{r + 1}">' + "".join(cell(c, r + 1, v) for c, v in enumerate(row)) + "</row>"
                   for r, row in enumerate(rows))
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<worksheet xmlns="{MAIN}"><sheetData>{data}</sheetData></worksheet>'


def workbook(path, sheet, compression=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path, "w", compression) as z:
        z.writestr("xl/workbook.xml", f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>'
                   '<sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/'
                   f'package/2006/relationships"><Relationship Id="rId1" Type="{REL}/worksheet" '
                   'Target="worksheets/sheet1.xml"/></Relationships>')
        z.writestr("xl/worksheets/sheet1.xml", sheet)


def cases(folder):
    """Each workbook's name, and whether the module's message may word the
    XML's fault its own way."""
    good = sheet_of([HEADER] + ROWS)
    workbook(folder / "deflated.xlsx", good)
    workbook(folder / "stored.xlsx", good, zipfile.ZIP_STORED)
    # The end of the archive, which says where its directory is, cut off.
    (folder / "cut.xlsx").write_bytes((folder / "deflated.xlsx").read_bytes()[:-30])
    (folder / "text.xlsx").write_bytes(b"Sample,SiO2\nA,50\n")
    workbook(folder / "mismatched.xlsx", f'<worksheet xmlns="{MAIN}"><sheetData><row r="1"></rox></sheetData></worksheet>')
    workbook(folder / "doctype.xlsx", f'<!DOCTYPE w [<!ENTITY a "b">]><worksheet xmlns="{MAIN}"><sheetData/></worksheet>')
    return {"deflated.xlsx": False, "stored.xlsx": False, "cut.xlsx": False, "text.xlsx": False,
            "mismatched.xlsx": True, "doctype.xlsx": False}


def main(module, command, source):
    module, source = Path(module).resolve(), Path(source).resolve()
    command = str(Path(command).resolve())
    node = shutil.which("node")
    if not (module / "quorvex.wasm").exists() or node is None:
        print(f"SKIP: no module in {module} (scripts/web.sh) or no node", file=sys.stderr)
        return SKIP
    problems = []
    with tempfile.TemporaryDirectory() as temp:
        folder = Path(temp)
        names = cases(folder)
        out = subprocess.run([node, "-e", READER, str(module), str(source / "web"), *(str(folder / n) for n in names)],
                             capture_output=True, text=True, check=True).stdout
        page = {r["name"]: r for r in map(json.loads, out.splitlines())}
        for name, own_words in names.items():
            said = subprocess.run([command, name], cwd=folder, capture_output=True, text=True)
            message = said.stderr.strip().splitlines()[-1].removeprefix("quorvex-batch: ") if said.returncode else ""
            report_path = folder / (name.removesuffix(".xlsx") + "_o.txt")
            report = report_path.read_bytes() if report_path.exists() and not said.returncode else b""
            got = page[name]
            shown = got["error"]
            if own_words:
                message, shown = message.split(" XML: ")[0], shown.split(" XML: ")[0]
            if shown != message:
                problems.append(f"{name}: the module says {got['error']!r}, the batch command {message!r}")
            if base64.b64decode(got["report"]) != report:
                problems.append(f"{name}: the module's report differs from the batch command's")
            print(f"{name}: {got['error'] or 'the same report'}")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
