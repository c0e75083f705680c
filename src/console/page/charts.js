// Trends as SVG drawn here: one chart per quantity over session time, sharing one zoom.
// Samples are rows [sessionMs, weight, ovenTemperature, setPoint, speedStep].
'use strict';

const Charts = (() => {
  const NS = 'http://www.w3.org/2000/svg';
  // In the page's language at the time they are drawn.
  const charts = () => [
    { title: Lang.t('chart.weight'), unit: Lang.t('unit.kg'), series: [{ column: 1, name: Lang.t('chart.weightSeries'), class: 's-weight' }] },
    { title: Lang.t('chart.oven'), unit: '°C', series: [
      { column: 2, name: Lang.t('chart.temperature'), class: 's-temp' },
      { column: 3, name: Lang.t('chart.setPoint'), class: 's-set', step: true }] },
    { title: Lang.t('chart.step'), unit: Figures.speedStepRange, integer: true, series: [{ column: 4, name: Lang.t('chart.stepSeries'), class: 's-step', step: true, shown: Figures.speedStep }] },
  ];
  const height = 190, margin = { left: 52, right: 16, top: 26, bottom: 24 };
  let box = null, range = null, onChange = null;

  function svg(tag, attrs = {}, text) {
    const e = document.createElementNS(NS, tag);
    for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // A sample's value in the form the chart shows it.
  const shown = (s, row) => (s.shown ? s.shown(row[s.column]) : row[s.column]);

  // Round steps for an axis from lo to hi, about `count` of them.
  function ticks(lo, hi, count) {
    const span = hi - lo || 1, raw = span / count, mag = Math.pow(10, Math.floor(Math.log10(raw)));
    const step = [1, 2, 2.5, 5, 10].map((f) => f * mag).find((s) => s >= raw);
    const out = [];
    for (let v = Math.ceil(lo / step) * step; v <= hi + step * 1e-9; v += step) out.push(v);
    return out;
  }

  function timeTicks(lo, hi, count) {
    const steps = [1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200].map((s) => s * 1000);
    const step = steps.find((s) => (hi - lo) / s <= count) || 14400000;
    const out = [];
    for (let v = Math.ceil(lo / step) * step; v <= hi; v += step) out.push(v);
    return out;
  }

  // At most two points per pixel column: the lowest and the highest of its samples.
  function thin(rows, column, x0, x1, width) {
    const out = [];
    let bucket = -1, min = null, max = null;
    const flush = () => {
      if (min) { out.push(min); if (max !== min) out.push(max); }
    };
    for (const row of rows) {
      const b = Math.floor((row[0] - x0) / (x1 - x0 || 1) * width);
      if (b !== bucket) { flush(); bucket = b; min = max = row; continue; }
      if (row[column] < min[column]) min = row;
      if (row[column] > max[column]) max = row;
    }
    flush();
    return out.sort((a, b) => a[0] - b[0]);
  }

  function drawChart(chart, rows, x0, x1, width) {
    const w = width - margin.left - margin.right, h = height - margin.top - margin.bottom;
    const root = svg('svg', { class: 'chart', viewBox: `0 0 ${width} ${height}`, width, height });
    let lo = Infinity, hi = -Infinity;
    for (const row of rows) for (const s of chart.series) {
      const v = shown(s, row);
      lo = Math.min(lo, v); hi = Math.max(hi, v);
    }
    if (!isFinite(lo)) { lo = 0; hi = 1; }
    if (lo > 0 && lo < hi * 0.5) lo = 0;
    if (hi === lo) { hi += 1; lo = Math.max(0, lo - 1); }
    const pad = (hi - lo) * 0.06; hi += pad; if (lo !== 0) lo -= pad;
    const X = (t) => margin.left + (t - x0) / (x1 - x0 || 1) * w;
    const Y = (v) => margin.top + h - (v - lo) / (hi - lo) * h;

    root.append(svg('rect', { class: 'plot', x: margin.left, y: margin.top, width: w, height: h }));
    for (const v of ticks(lo, hi, 5).filter((t) => !chart.integer || Number.isInteger(t))) {
      root.append(svg('line', { class: 'grid', x1: margin.left, x2: margin.left + w, y1: Y(v), y2: Y(v) }));
      root.append(svg('text', { class: 'axis', x: margin.left - 6, y: Y(v) + 4, 'text-anchor': 'end' }, String(+v.toFixed(2))));
    }
    for (const t of timeTicks(x0, x1, Math.max(2, Math.floor(w / 90)))) {
      root.append(svg('line', { class: 'grid', x1: X(t), x2: X(t), y1: margin.top, y2: margin.top + h }));
      root.append(svg('text', { class: 'axis', x: X(t), y: height - 6, 'text-anchor': 'middle' }, Figures.sessionTime(t)));
    }
    for (const s of chart.series) {
      const points = thin(rows, s.column, x0, x1, w);
      let d = '';
      points.forEach((row, i) => {
        const x = X(row[0]).toFixed(1), y = Y(shown(s, row)).toFixed(1);
        if (i === 0) d += `M${x},${y}`;
        else if (s.step) d += `H${x}V${y}`;
        else d += `L${x},${y}`;
      });
      if (d) root.append(svg('path', { class: 'series ' + s.class, d }));
    }
    // A tag of the historian is a name, the same in every language.
    const legend = svg('text', { class: 'legend', x: margin.left, y: margin.top - 9, ...(chart.asIs ? { translate: 'no' } : {}) });
    legend.append(svg('tspan', { class: 'title' }, chart.title + (chart.unit ? ` (${chart.unit})` : '') + '  '));
    for (const s of chart.series) legend.append(svg('tspan', { class: 'key ' + s.class }, '— ' + s.name + '  '));
    root.append(legend);

    // Dragging across the plot zooms to the stretch dragged over.
    const band = svg('rect', { class: 'band', y: margin.top, height: h, width: 0, visibility: 'hidden' });
    root.append(band);
    let start = null;
    const at = (event) => {
      const r = root.getBoundingClientRect();
      return Math.min(margin.left + w, Math.max(margin.left, (event.clientX - r.left) * width / r.width));
    };
    root.addEventListener('pointerdown', (e) => { start = at(e); root.setPointerCapture(e.pointerId); });
    root.addEventListener('pointermove', (e) => {
      if (start === null) return;
      const x = at(e);
      band.setAttribute('x', Math.min(start, x)); band.setAttribute('width', Math.abs(x - start));
      band.setAttribute('visibility', 'visible');
    });
    root.addEventListener('pointerup', (e) => {
      if (start === null) return;
      const x = at(e), a = Math.min(start, x), b = Math.max(start, x);
      start = null;
      band.setAttribute('visibility', 'hidden');
      if (b - a < 4) return;
      const t = (px) => x0 + (px - margin.left) / w * (x1 - x0);
      range = [t(a), t(b)];
      if (onChange) onChange();
    });
    return root;
  }

  return {
    attach(element, changed) { box = element; onChange = changed; },
    zoom(r) { range = r; },
    // One tag of the historian, rows [sessionMs, value], held from one row to the next.
    drawTag(element, tag, rows) {
      const width = Math.max(320, Math.floor(element.clientWidth || 900));
      const first = rows.length ? rows[0][0] : 0, last = rows.length ? rows[rows.length - 1][0] : 1000;
      const [x0, x1] = range || [first, Math.max(last, first + 1000)];
      const chart = { title: tag, unit: '', asIs: true, series: [{ column: 1, name: tag, class: 's-weight', step: true }] };
      element.replaceChildren(drawChart(chart, rows, x0, x1, width));
    },
    draw(rows) {
      if (!box) return;
      const width = Math.max(320, Math.floor(box.clientWidth || 900));
      const first = rows.length ? rows[0][0] : 0, last = rows.length ? rows[rows.length - 1][0] : 1000;
      const [x0, x1] = range || [first, Math.max(last, first + 1000)];
      const shown = rows.filter((r) => r[0] >= x0 && r[0] <= x1);
      box.replaceChildren(...charts().map((chart) => drawChart(chart, shown, x0, x1, width)));
    },
  };
})();
