'use strict';
// The page: a file in; what its header was taken to mean, and the sheet and
// conditions it lacks, asked for; the run shared among workers, one per core,
// with progress and Cancel; the report, the results table, the plot and the
// export out. Every number and message comes from the module, the same C++
// as the batch command's.

const $ = (id) => document.getElementById(id);

const page = {
  core: null,          // the module on the page's own thread
  file: null,          // { name, bytes }
  sheet: '',
  conditions: {},      // pressure, temperature, fe3 for rows that give none
  run: null,           // the last run's results
  jobs: [],            // the workers at work
  chart: null,
  band: null,          // the selected record's band, when drawn
  sort: { key: 'record', up: true },
};

function options(extra = {}) {
  const o = { path: page.file.name, sheet: page.sheet, conditions: true, first: 0, end: -1,
              showmodels: $('models').checked, target: '', draws: 0, seed: 0, ...page.conditions };
  return { ...o, ...extra };
}

function say(text, error = false) {
  $('status').textContent = text;
  $('status').className = error ? 'error' : '';
}

// Without the batch command's name: the page is the program here.
const unprefixed = (text) => text.replace(/^quorvex-batch: /gm, '');

// --- a file in -------------------------------------------------------------

async function openfile(file) {
  page.file = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
  page.sheet = '';
  page.conditions = {};
  for (const el of document.querySelectorAll('.filename')) el.textContent = file.name;
  const fs = page.core.FS;
  if (!fs.analyzePath('/in').exists) fs.mkdir('/in');
  fs.chdir('/in');
  for (const old of fs.readdir('/in')) if (old !== '.' && old !== '..') fs.unlink(old);
  fs.writeFile(file.name, page.file.bytes);
  inspect(true);
}

// What the file is, then the sheet and conditions to ask for, then the run.
function inspect(choosing) {
  $('sheetchoice').hidden = true;
  $('conditions').hidden = true;
  const seen = page.core.inspect(options({ conditions: false }));
  if (choosing && seen.sheets && seen.sheets.length > 1) return asksheet(seen.sheets);
  if (seen.error) return failed(seen.error);
  if (seen.missing && (seen.missing.pressure || seen.missing.temperature || seen.missing.ratio)) {
    return askconditions(seen.missing);
  }
  startrun({});
}

function asksheet(names) {
  const select = $('sheet');
  select.replaceChildren(...names.map((name) => new Option(name, name)));
  $('sheetchoice').hidden = false;
  say(`${page.file.name} holds ${names.length} sheets: which one holds the analyses?`);
}

function askconditions(missing) {
  for (const label of $('conditions').querySelectorAll('label')) label.hidden = !missing[label.dataset.need];
  page.missing = missing;
  $('conditions').hidden = false;
  say('');
}

function failed(message) {
  say(unprefixed(message), true);
  $('messages').textContent = unprefixed(message);
}

// --- the run ---------------------------------------------------------------

function cores() {
  return Math.max(1, Math.min(navigator.hardwareConcurrency || 2, 16));
}

async function startrun(extra) {
  cancelrun();
  const seen = page.core.inspect(options());
  if (seen.error) return failed(seen.error);
  const records = seen.records;
  const o = options(extra);
  const n = Math.max(1, Math.min(cores(), records));
  const done = new Array(n).fill(0);
  const started = performance.now();
  $('progress').hidden = false;
  $('bar').max = Math.max(records, 1);
  say(`Running ${page.file.name}: ${records} records on ${n} worker${n > 1 ? 's' : ''}…`);
  page.jobs = [];
  for (let i = 0; i < n; ++i) {
    const first = Math.floor((i * records) / n);
    const end = i === n - 1 ? -1 : Math.floor(((i + 1) * records) / n);
    page.jobs.push(startjob({ kind: 'share', wasm: page.wasm, name: page.file.name, bytes: page.file.bytes,
                              options: { ...o, first, end } },
                            (count) => {
                              done[i] = count;
                              const sum = done.reduce((a, b) => a + b, 0);
                              $('bar').value = sum;
                              $('progresstext').textContent = `${sum} of ${records}`;
                            }));
  }
  let shares;
  try {
    shares = await Promise.all(page.jobs.map((job) => job.done));
  } catch (e) {
    $('progress').hidden = true;
    return page.jobs.length ? failed(`${page.file.name}: ${e.message}`) : undefined;
  }
  page.jobs = [];
  $('progress').hidden = true;
  finished(assemble(shares, o), records, performance.now() - started);
}

function cancelrun() {
  if (!page.jobs.length) return;
  for (const job of page.jobs) job.terminate();
  page.jobs = [];
  $('progress').hidden = true;
  say(`The run of ${page.file.name} was cancelled; nothing was written for it.`);
}

// The shares in order, as one run would have written them.
function assemble(shares, o) {
  const run = { options: o, report: [page.core.reportheader()], csv: [], messages: '', records: [],
                residuals: [], error: '', skipped: '' };
  shares.forEach((share, i) => {
    if (run.error) return;
    run.report.push(share.report);
    // Every share's export begins with the header row: the first one's is kept.
    run.csv.push(i === 0 ? share.csv : share.csv.subarray(share.csv.indexOf(10) + 1));
    run.messages += share.messages;
    run.records.push(...share.records);
    run.residuals.push(...share.residuals);
    run.error = share.error || '';
    run.skipped = share.skipped || run.skipped;
  });
  return run;
}

function finished(run, records, ms) {
  page.run = run;
  page.band = null;
  $('report').textContent = new TextDecoder().decode(joined(run.report));
  const problems = [run.error, run.skipped].filter(Boolean).map(unprefixed);
  $('messages').textContent = unprefixed(run.messages) + problems.join('\n');
  offer($('download'), run.report, page.core.reportname(page.file.name), 'text/plain');
  offer($('exportcsv'), run.csv, page.core.csvname(page.file.name), 'text/csv');
  if (problems.length) say(problems.join('\n'), true);
  else say(`${page.core.reportname(page.file.name)}: ${run.records.length} records in ${(ms / 1000).toFixed(2)} s`);
  document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
  showresults();
  choose(run.records.length ? run.records[0].record : 0);
}

function joined(parts) {
  const all = new Uint8Array(parts.reduce((n, p) => n + (typeof p === 'string' ? 4 * p.length : p.length), 0));
  let at = 0;
  for (const p of parts) {
    const bytes = typeof p === 'string' ? new TextEncoder().encode(p) : p;
    all.set(bytes, at);
    at += bytes.length;
  }
  return all.subarray(0, at);
}

function offer(link, parts, name, type) {
  if (link.href) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob(parts, { type }));
  link.download = name;
  link.hidden = false;
}

// --- the results table -----------------------------------------------------

function columns(run) {
  const f = (d) => (x) => (x === null || x === undefined ? '' : x.toFixed(d));
  const cols = [
    { key: 'record', name: '#', value: (r) => r.record, show: String },
    { key: 'title', name: 'title', value: (r) => r.title, show: String, text: true },
    { key: 'P', name: 'P kbar', value: (r) => r.P, show: f(2) },
    { key: 'T', name: 'T °C', value: (r) => r.T, show: f(1) },
    { key: 'ratio', name: 'Fe3+/FeTot', value: (r) => r.own.ratio, show: f(4) },
    { key: 'logfo2', name: 'log fO2', value: (r) => r.own.logfo2, show: f(3) },
    { key: 'dqfm', name: 'ΔQFM', value: (r) => r.own.dqfm, show: f(3) },
    { key: 'dnno', name: 'ΔNNO', value: (r) => r.own.dnno, show: f(3) },
    { key: 'dcco', name: 'ΔCCO', value: (r) => r.own.dcco, show: f(3) },
  ];
  if (run.options.target) {
    cols.push({ key: 'target', name: `Fe3+/FeTot at ${run.options.target}`, show: f(4),
                value: (r) => (r.roots && r.roots.length ? r.roots[0].ratio : null) });
  }
  if (run.options.draws > 0) {
    for (const [key, name] of [['p16', 'log fO2 p16'], ['p84', 'log fO2 p84'], ['sd', 'log fO2 sd']]) {
      cols.push({ key, name, show: f(3), value: (r) => (r.spreads ? r.spreads.logfo2[key] : null) });
    }
  }
  if (run.records.some((r) => 'measured' in r)) {
    cols.push({ key: 'measured', name: 'measured log fO2', show: f(3), value: (r) => r.measured ?? null });
    page.core.residualstats([]).forEach((model, m) => cols.push({
      key: `residual${m}`, name: `${model.name} − measured`, show: f(3),
      value: (r) => (r.residuals ? r.residuals[m] : null) }));
  }
  return cols;
}

function showresults() {
  const run = page.run;
  const cols = columns(run);
  const col = cols.find((c) => c.key === page.sort.key) || cols[0];
  const rows = [...run.records].sort((a, b) => {
    const [x, y] = [col.value(a), col.value(b)];
    const order = x === y ? 0 : x === null ? 1 : y === null ? -1 : x < y ? -1 : 1;
    return page.sort.up ? order : -order;
  });
  const head = document.createElement('tr');
  for (const c of cols) {
    const th = document.createElement('th');
    th.textContent = c.name;
    th.dataset.key = c.key;
    if (c.text) th.className = 'text';
    if (c.key === col.key) th.classList.add(page.sort.up ? 'sorted-up' : 'sorted-down');
    th.onclick = () => {
      page.sort = { key: c.key, up: page.sort.key === c.key ? !page.sort.up : true };
      showresults();
    };
    head.append(th);
  }
  const body = rows.map((r) => {
    const tr = document.createElement('tr');
    tr.dataset.record = r.record;
    for (const c of cols) {
      const td = document.createElement('td');
      td.textContent = c.show(c.value(r));
      td.dataset.key = c.key;
      if (c.text) td.className = 'text';
      tr.append(td);
    }
    tr.onclick = () => choose(r.record);
    return tr;
  });
  $('results').replaceChildren(head, ...body);
  showresiduals(run);
  $('record').replaceChildren(...run.records.map((r) => new Option(`${r.record}: ${r.title}`, r.record)));
}

function showresiduals(run) {
  if (!run.residuals.length) return $('residuals').replaceChildren();
  const stats = page.core.residualstats(run.residuals);
  const row = (cells, tag) => {
    const tr = document.createElement('tr');
    for (const c of cells) { const td = document.createElement(tag); td.textContent = c; tr.append(td); }
    return tr;
  };
  const f = (x) => (x === null ? '' : x.toFixed(3));
  $('residuals').replaceChildren(row(['model − measured', 'mean', 'sd', 'RMSE', 'n'], 'th'),
                                 ...stats.map((s) => row([s.name, f(s.mean), f(s.sd), f(s.rmse), s.n], 'td')));
}

// --- the plot ----------------------------------------------------------------

function choose(record) {
  if (!record) return;
  page.selected = record;
  page.band = page.band && page.band.record === record ? page.band : null;
  $('record').value = String(record);
  for (const tr of $('results').querySelectorAll('tr[data-record]')) {
    tr.classList.toggle('selected', tr.dataset.record === String(record));
  }
  redraw();
}

function redraw() {
  const run = page.run;
  if (!run || !page.selected) return;
  const data = page.core.plot(run.options, page.selected);
  const r = run.records.find((x) => x.record === page.selected);
  page.chart = drawplot(page.chart, $('plot'), r ? r.title : '', data, page.band, $('models').checked);
  $('plotnote').textContent = data.message ? unprefixed(data.message) : '';
}

async function drawband() {
  if (!page.run || !page.selected) return;
  const record = page.selected;
  const job = startjob({ kind: 'band', wasm: page.wasm, name: page.file.name, bytes: page.file.bytes,
                         options: page.run.options, record }, () => {});
  page.jobs.push(job);
  try {
    const band = await job.done;
    page.band = { ...band, record };
  } finally {
    page.jobs = page.jobs.filter((j) => j !== job);
  }
  if (page.selected === record) redraw();
}

// --- the controls ----------------------------------------------------------

async function main() {
  page.wasm = Uint8Array.from(atob(quorvexwasm), (c) => c.charCodeAt(0));
  page.core = await Quorvex({ wasmBinary: page.wasm, print() {}, printErr() {} });
  Object.assign(page.core, xlsxhooks(xlsxlibs()));
  $('file').onchange = () => { if ($('file').files[0]) openfile($('file').files[0]); };
  const drop = $('drop');
  drop.ondragover = (e) => { e.preventDefault(); drop.classList.add('over'); };
  drop.ondragleave = () => drop.classList.remove('over');
  drop.ondrop = (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    if (e.dataTransfer.files[0]) openfile(e.dataTransfer.files[0]);
  };
  $('sheetchoice').onsubmit = (e) => { e.preventDefault(); page.sheet = $('sheet').value; inspect(false); };
  $('conditions').onsubmit = (e) => {
    e.preventDefault();
    page.conditions = {};
    if (page.missing.pressure) page.conditions.pressure = Number($('pressure').value);
    if (page.missing.temperature) page.conditions.temperature = Number($('temperature').value);
    if (page.missing.ratio) page.conditions.fe3 = Number($('fe3').value);
    $('conditions').hidden = true;
    startrun({});
  };
  $('cancel').onclick = cancelrun;
  const rerun = (extra) => { if (page.file) startrun({ ...runextra(), ...extra }); };
  $('solve').onclick = () => rerun({});
  $('uncertainty').onclick = async () => {
    if (!page.file) return;
    await startrun({ ...runextra(), draws: Number($('draws').value) });
    await drawband();
  };
  $('models').onchange = () => redraw();
  $('record').onchange = () => choose(Number($('record').value));
  document.body.dataset.ready = 'yes';
}

// The target and draws of the runs after the first, as the controls hold them.
function runextra() {
  const target = $('target').value.trim();
  const last = page.run ? page.run.options : {};
  return { target, draws: last.draws || 0, seed: Number($('seed').value) || 0 };
}

main();
