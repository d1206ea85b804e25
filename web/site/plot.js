'use strict';
// The plot of a record: log fO2 against Fe3+/FeTot, with the model's QFM, NNO
// and CCO at its P and T, the empirical models, its own ratio, the target's
// ratios starred, and the p16–p84 band of the draws.

const hues = {
  curve: '#1f4e9c', band: 'rgba(31, 78, 156, 0.18)', own: '#1d2430', target: '#c1121f',
  QFM: '#2a9d8f', NNO: '#e76f51', CCO: '#6d597a', models: ['#8d6e00', '#3a7d44', '#9c2f8a'],
};

function plotdatasets(data, band, models) {
  const points = (ys) => data.ratios.map((x, i) => ({ x, y: ys[i] })).filter((p) => p.y !== null);
  const sets = [];
  if (band && band.ratios.length) {
    sets.push({ label: 'p16', data: band.ratios.map((x, i) => ({ x, y: band.p16[i] })), borderColor: hues.band,
                pointRadius: 0, borderWidth: 1, showLine: true, fill: false });
    sets.push({ label: 'p16–p84', data: band.ratios.map((x, i) => ({ x, y: band.p84[i] })), borderColor: hues.band,
                backgroundColor: hues.band, pointRadius: 0, borderWidth: 1, showLine: true, fill: '-1' });
  }
  sets.push({ label: 'log fO2', data: points(data.curve), borderColor: hues.curve, borderWidth: 2.5,
              pointRadius: 0, showLine: true });
  const [low, high] = [data.ratios[0], data.ratios[data.ratios.length - 1]];
  for (const [name, level] of Object.entries(data.buffers)) {
    if (level === null) continue;
    sets.push({ label: name, data: [{ x: low, y: level }, { x: high, y: level }], borderColor: hues[name],
                borderDash: [6, 4], borderWidth: 1.5, pointRadius: 0, showLine: true });
  }
  if (models) {
    data.models.forEach((m, i) => sets.push({ label: m.name, data: points(m.curve), borderColor: hues.models[i],
                                              borderDash: [2, 3], borderWidth: 1.5, pointRadius: 0, showLine: true }));
  }
  if (data.own.logfo2 !== null) {
    sets.push({ label: 'own Fe3+/FeTot', data: [{ x: data.own.ratio, y: data.own.logfo2 }], borderColor: hues.own,
                backgroundColor: hues.own, pointRadius: 5 });
  }
  if (data.roots && data.roots.length) {
    sets.push({ label: data.target, data: data.roots.map((r) => ({ x: r.ratio, y: r.logfo2 })),
                borderColor: hues.target, backgroundColor: hues.target, pointStyle: 'star', pointRadius: 11,
                borderWidth: 2 });
  }
  return sets;
}

function drawplot(chart, canvas, title, data, band, models) {
  const datasets = plotdatasets(data, band, models);
  if (chart) {
    chart.data.datasets = datasets;
    chart.options.plugins.title.text = title;
    chart.update();
    return chart;
  }
  return new Chart(canvas, {
    type: 'scatter',
    data: { datasets },
    options: {
      animation: false,
      maintainAspectRatio: false,
      scales: {
        x: { title: { display: true, text: 'Fe3+/FeTot' }, min: 0, max: 0.8 },
        y: { title: { display: true, text: 'log fO2' } },
      },
      plugins: {
        title: { display: true, text: title },
        legend: { labels: { filter: (item) => item.text !== 'p16' } },
      },
    },
  });
}
