'use strict';
// The page's workers: each runs the module on its own share of the records,
// or draws one record's band, off the page's thread. A page opened from
// file:// may load no worker script by its address, so each worker is made
// from the text of the module and of these functions.

// What runs in a worker.
function quorvexworker() {
  let module = null;
  // What fails here is said to the page: an error in an async handler
  // reaches no onerror there.
  self.onmessage = async (event) => {
    try {
      self.postMessage({ done: await work(event.data) });
    } catch (e) {
      self.postMessage({ failed: String((e && e.message) || e) });
    }
  };
  async function work(job) {
    if (!module) {
      module = await Quorvex({ wasmBinary: job.wasm, print() {}, printErr() {} });
      Object.assign(module, xlsxhooks(xlsxlibs()));
    }
    if (!module.FS.analyzePath('/in').exists) module.FS.mkdir('/in');
    module.FS.chdir('/in');
    module.FS.writeFile(job.name, job.bytes);
    try {
      return job.kind === 'share'
        ? module.runshare(job.options, (records) => self.postMessage({ progress: records }))
        : module.band(job.options, job.record);
    } finally {
      module.FS.unlink(job.name);
    }
  }
}

const workerurl = (() => {
  let url = null;
  return () => {
    if (!url) {
      const text = `'use strict';\nvar _scriptDir;\nvar Quorvex = ${Quorvex.toString()};\n` +
        `${xlsxlibs.toString()}\n${xlsxhooks.toString()}\n(${quorvexworker.toString()})();\n`;
      url = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
    }
    return url;
  };
})();

// A worker given one job: onprogress hears of records done, and the promise
// holds what the job gave. terminate() ends it at once.
function startjob(job, onprogress) {
  const worker = new Worker(workerurl());
  const done = new Promise((resolve, reject) => {
    worker.onmessage = (event) => {
      if ('progress' in event.data) onprogress(event.data.progress);
      else if ('failed' in event.data) { reject(new Error(event.data.failed)); worker.terminate(); }
      else { resolve(event.data.done); worker.terminate(); }
    };
    worker.onerror = (event) => { reject(new Error(event.message || 'the worker failed')); worker.terminate(); };
  });
  worker.postMessage(job);
  return { done, terminate: () => worker.terminate() };
}
