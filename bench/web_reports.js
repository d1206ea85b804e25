#!/usr/bin/env node
// The page's module under node, against the native batch command: each input's
// report byte for byte, and records per second on one thread of each.
//
//   bench/web_reports.js build-web/module QUORVEX-BATCH FILE...
//
// Prints, per file, whether the module's report is the batch command's to the
// byte, and for each the records per second of both (the module's run on one
// thread, the batch command's with --jobs 1, timed over the whole run).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

async function main() {
  const [lib, batch, ...files] = process.argv.slice(2);
  const Quorvex = require(path.resolve(lib, 'quorvex.js'));
  const core = await Quorvex({ wasmBinary: fs.readFileSync(path.resolve(lib, 'quorvex.wasm')), print() {}, printErr() {} });
  // Workbooks read through the page's libraries, as in the page.
  const web = path.resolve(__dirname, '../web');
  Object.assign(core, require(path.join(web, 'site/xlsxhooks.js'))({
    fflate: require(path.join(web, 'node_modules/fflate')), sax: require(path.join(web, 'node_modules/sax')) }));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvex-web-'));
  core.FS.mkdir('/in');
  core.FS.chdir('/in');
  let same = 0;
  for (const file of files) {
    const name = path.basename(file);
    fs.copyFileSync(file, path.join(work, name));
    const started = process.hrtime.bigint();
    let refused = false;
    try {
      execFileSync(path.resolve(batch), ['--jobs', '1', name], { cwd: work, stdio: ['ignore', 'ignore', 'ignore'] });
    } catch (e) {
      refused = true;  // rows skipped, or no report: compared all the same
    }
    const nativeseconds = Number(process.hrtime.bigint() - started) / 1e9;
    const reportpath = path.join(work, core.reportname(name));
    const native = fs.existsSync(reportpath) ? fs.readFileSync(reportpath) : Buffer.alloc(0);

    core.FS.writeFile(name, fs.readFileSync(file));
    const o = { path: name, sheet: '', conditions: true, first: 0, end: -1, showmodels: false, target: '', draws: 0 };
    const begun = process.hrtime.bigint();
    const share = core.runshare(o, () => {});
    const webseconds = Number(process.hrtime.bigint() - begun) / 1e9;
    core.FS.unlink(name);
    const report = fs.existsSync(reportpath) || !share.error
      ? Buffer.concat([Buffer.from(core.reportheader()), Buffer.from(share.report)]) : Buffer.alloc(0);
    const records = share.records.length;
    const identical = Buffer.compare(report, native) === 0;
    same += identical;
    console.log(`${identical ? 'same' : 'DIFFERS'}  ${name}${refused ? ' (refused in part or whole by both)' : ''}: ${records} records; ` +
                `${(records / webseconds).toFixed(0)} records/s in the module, ${(records / nativeseconds).toFixed(0)} native`);
  }
  console.log(`${same} of ${files.length} reports byte for byte`);
  fs.rmSync(work, { recursive: true });
}

main();
