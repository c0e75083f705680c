// The instructor console: the plant's state, the trainer's commands and the session's story,
// live over one WebSocket. Commands go as lines of the station's command language.
'use strict';

const $ = (id) => document.getElementById(id);
// The token rides in the page's own address and goes with each of its requests, never in a
// cookie: a browser would send a cookie to every server on this host, whatever its port.
const token = new URLSearchParams(location.search).get('token') || '';

let socket = null;
let nextId = 1;
const sent = new Map();
let trends = [];
let timeline = [];
let timelineCapacity = Infinity;
let now = 0;
let kindsShown = new Set(['input', 'trainer', 'fault', 'batch', 'run']);

function seconds(ms) {
  const s = ms / 1000;
  return Number.isInteger(s) ? String(s) : s.toFixed(3).replace(/0+$/, '');
}

// The seconds typed into a field, in milliseconds, as the command language takes them
// (at most three decimals, not negative, at most `maxSeconds`); null, with the reason shown,
// for anything else, so that nothing is sent.
function typedSeconds(id, what, maxSeconds) {
  const text = $(id).value.trim();
  const ms = /^\d+(\.\d{1,3})?$/.test(text) ? Math.round(parseFloat(text) * 1000) : NaN;
  if (Number.isNaN(ms) || ms > maxSeconds * 1000) {
    showMessage(Lang.t('message.seconds', what, maxSeconds, text));
    return null;
  }
  return ms;
}

// The longest wait or jump of one line of the command language: a day.
const longestStepSeconds = 86400;

function el(tag, attrs = {}, ...children) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (k === 'class') e.className = v;
    else if (k.startsWith('on')) e.addEventListener(k.slice(2), v);
    else e.setAttribute(k, v);
  }
  for (const c of children) e.append(c);
  return e;
}

function showMessage(text, kind = 'error') {
  const box = $('message');
  box.textContent = text;
  box.className = kind;
  box.hidden = false;
  clearTimeout(showMessage.timer);
  showMessage.timer = setTimeout(() => { box.hidden = true; }, 8000);
}

// --- the link ------------------------------------------------------------------------------

function connect() {
  const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
  socket = new WebSocket(`${scheme}//${location.host}/live?token=${encodeURIComponent(token)}`);
  socket.onopen = () => {
    setLink(true);
    if ($('timeline').classList.contains('active')) send('snapshot list');
  };
  socket.onmessage = (event) => {
    let message;
    try { message = JSON.parse(event.data); } catch { return; }
    if (message.type === 'state') onState(message);
    else if (message.type === 'answer') onAnswer(message);
    else if (message.type === 'error') onError(message);
  };
  socket.onclose = (event) => {
    setLink(false, event.reason);
    setTimeout(connect, 2000);
  };
}

function setLink(up, reason) {
  const link = $('link');
  link.textContent = up ? Lang.t('link.live') : reason ? Lang.t('link.downBecause', reason) : Lang.t('link.down');
  link.className = 'badge ' + (up ? 'link-up' : 'link-down');
  if (!up && reason) showMessage(Lang.t('message.closed', reason));
}

function send(line) {
  if (!socket || socket.readyState !== WebSocket.OPEN) {
    showMessage(Lang.t('message.notSent', line));
    return;
  }
  const id = nextId++;
  const item = el('li', { class: 'pending', translate: 'no' }, el('code', {}, line), el('span', {}, '…'));
  $('answers').prepend(item);
  while ($('answers').children.length > 30) $('answers').lastChild.remove();
  sent.set(id, item);
  socket.send(JSON.stringify({ id, line }));
}

function onAnswer(message) {
  const item = sent.get(message.id);
  sent.delete(message.id);
  const failed = message.answer.startsWith('error');
  if (item) {
    item.className = failed ? 'failed' : 'done';
    item.lastChild.textContent = message.answer;
  }
  if (failed) showMessage(`"${message.line}" — ${message.answer}`);
  if (message.line.startsWith('snapshot list') && !failed) showSnapshots(message.answer);
  else if (message.line.startsWith('snapshot save') && !failed) send('snapshot list');
}

function onError(message) {
  const item = message.id !== undefined ? sent.get(message.id) : null;
  if (item) {
    sent.delete(message.id);
    item.className = 'failed';
    item.lastChild.textContent = message.message;
  }
  showMessage(message.message);
}

// --- the state ------------------------------------------------------------------------------

function onState(message) {
  now = message.now;
  const s = message.state;
  if (message.malfunctionNames) buildMalfunctions(message.malfunctionNames);
  if (message.trendsReset) trends = [];
  if (message.trends) trends.push(...message.trends);
  if (message.timelineCapacity) timelineCapacity = message.timelineCapacity;
  if (message.timelineReset) timeline = [];
  if (message.timeline) {
    for (const row of message.timeline) addToTimeline(row);
    drawTimeline();
  } else if (message.timelineReset) {
    drawTimeline();
  }
  $('now').textContent = Figures.sessionTime(now);
  const run = s.ended ? 'closed' : !s.running ? 'idle' : s.paused ? 'paused' : 'producing';
  $('run-state').textContent = Lang.t('state.' + run);
  $('run-state').className = 'badge run-' + run;
  $('frozen').hidden = !s.frozen;
  $('s-run').textContent = Lang.t('state.' + run);
  $('s-recipe').textContent = s.recipe || '—';
  $('s-batches').textContent = s.batchCount;
  $('s-doser-batch').textContent = s.doserBatch;
  $('s-mixer-batch').textContent = s.mixerBatch;
  // The doser's and the mixer's texts as the panel shows them, then their phase.
  $('s-doser').replaceChildren(el('span', { translate: 'no' }, s.doserText || '—'), ' ', Lang.t('run.phase', s.doserPhase));
  $('s-mixer').replaceChildren(el('span', { translate: 'no' }, s.mixerText || '—'), ' ', Lang.t('run.phase', s.mixerPhase));
  $('s-weight').textContent = s.weight;
  $('s-bins').replaceChildren(...s.binWeights.map((w, i) =>
    el('span', { id: `s-bin${i + 1}` }, Lang.t('scale.bin', i + 1) + ' ', el('b', {}, String(w)), ' ' + Lang.t('unit.kg'),
      s.binCaptions[i] ? el('em', { translate: 'no' }, ' ' + s.binCaptions[i]) : '')));
  $('s-oven').textContent = s.ovenTemperature;
  $('s-step').textContent = Lang.t('oven.stepOf', Figures.speedStep(s.speedStep), s.ovenSetPoints.length);
  $('s-setpoint').textContent = `${s.ovenSetPoints[s.speedStep] ?? '—'} °C`;
  drawLamps(s.lamps);
  markMalfunctions(s.malfunctions);
  showPending(s.pending);
  if ($('trends').classList.contains('active')) Charts.draw(trends);
}

function drawLamps(lamps) {
  const groups = new Map();
  for (const lamp of lamps) {
    if (!groups.has(lamp.group)) groups.set(lamp.group, []);
    groups.get(lamp.group).push(lamp);
  }
  const box = $('lamps');
  box.replaceChildren(...[...groups].map(([group, list]) =>
    el('div', { class: 'lamp-group' }, el('h3', {}, Lang.t('lampGroup.' + group)), ...list.map((lamp) =>
      el('span', {
        class: 'lamp' + (lamp.lit ? (lamp.alarm ? ' lit alarm' : ' lit') : ''),
        'data-lamp': lamp.name,
        'data-lit': lamp.lit ? '1' : '0',
      }, Lang.t('lamp.' + lamp.name))))));
}

let malfunctionNames = [];

function buildMalfunctions(names) {
  const box = $('malfunctions');
  if (box.children.length) return;
  malfunctionNames = names;
  for (const name of names) {
    const delayed = (word) => {
      const after = typedSeconds('delay', Lang.t('what.delay'), 1e8);
      if (after === null) return;
      send(`malfunction ${name} ${word}` + (after > 0 ? ` after ${seconds(after)}` : ''));
    };
    box.append(el('div', { class: 'malfunction', 'data-name': name },
      el('span', { translate: 'no' }, name.replaceAll('_', ' ')),
      el('button', { class: 'on', onclick: () => delayed('on') }, Lang.t('malfunctions.on')),
      el('button', { class: 'off', onclick: () => delayed('off') }, Lang.t('malfunctions.off'))));
  }
}

function markMalfunctions(on) {
  for (const row of $('malfunctions').children)
    row.classList.toggle('active', on.includes(row.dataset.name));
}

// The delayed changes still to come, each with the session time it falls due and a way to
// withdraw it (with the others of its malfunction).
function showPending(pending) {
  $('pending').replaceChildren(...pending.map((p) => el('li', { 'data-name': p.name },
    el('span', { translate: 'no' }, p.name.replaceAll('_', ' ')), ' ',
    Lang.t(p.on ? 'pending.on' : 'pending.off', Figures.sessionTime(now + p.inMs)),
    el('button', { class: 'small', onclick: () => send(`malfunction ${p.name} cancel`) }, Lang.t('pending.cancel')))));
  $('pending-box').hidden = pending.length === 0;
}

// --- the timeline and the snapshots ------------------------------------------------------

// The station sends only what was added (all of it after rows went away, marked as a reset):
// each row goes where the station's own timeline puts it, after those of its time, the
// oldest dropped once it is full.
function addToTimeline(row) {
  if (timeline.length >= timelineCapacity) timeline.shift();
  let at = timeline.length;
  while (at > 0 && timeline[at - 1][0] > row[0]) --at;
  timeline.splice(at, 0, row);
}

function drawTimeline() {
  const filters = $('timeline-filters');
  if (!filters.children.length) {
    for (const kind of kindsShown) {
      const box = el('input', { type: 'checkbox', checked: '' });
      box.addEventListener('change', () => {
        if (box.checked) kindsShown.add(kind); else kindsShown.delete(kind);
        drawTimeline();
      });
      filters.append(el('label', { class: 'kind-' + kind }, box, el('span', { 'data-t': 'timeline.kind.' + kind }, Lang.t('timeline.kind.' + kind))));
    }
  }
  const list = $('events');
  const rows = timeline.filter(([, kind]) => kindsShown.has(kind)).slice(-500).reverse();
  list.replaceChildren(...rows.map(([ms, kind, text]) => el('li', {
    class: 'kind-' + kind,
    title: Lang.t('timeline.goBackTo', Figures.sessionTime(ms)),
    onclick: () => backtrack(ms, text),
  }, el('time', {}, Figures.sessionTime(ms)), el('span', { class: 'kind' }, Lang.t('timeline.kind.' + kind)),
  // The station's own words: the panel's captions, its messages, the trainer's lines.
  el('span', { translate: 'no' }, text))));
}

function backtrack(ms, text) {
  if (!confirm(Lang.t('timeline.confirm', Figures.sessionTime(ms), text))) return;
  send(`backtrack ${seconds(ms)}`);
}

function showSnapshots(answer) {
  const names = answer.replace(/^ok ?/, '').split('; ')
    .filter((w) => w.startsWith('snapshot ')).map((w) => w.slice(9));
  $('snapshots').replaceChildren(...(names.length ? names.map((name) =>
    el('li', {}, el('span', { translate: 'no' }, name), el('button', {
      class: 'small',
      onclick: () => { if (confirm(Lang.t('snapshots.confirm', name))) send(`snapshot load ${name}`); },
    }, Lang.t('snapshots.load')))) : [el('li', { class: 'empty' }, Lang.t('snapshots.none'))]));
}

// --- any tag of the historian ---------------------------------------------------------------

async function fetchText(url) {
  const response = await fetch(url, {
    credentials: 'omit', cache: 'no-store', headers: { Authorization: 'Bearer ' + token },
  });
  const body = await response.text();
  if (!response.ok) throw new Error(body.trim() || Lang.t('message.answered', response.status));
  return body;
}

// The tag list once, then the chosen tag's trend from the trends CSV (its sixth column).
async function drawTag() {
  try {
    const select = $('trend-tag');
    if (!select.options.length) {
      const tags = JSON.parse(await fetchText('trends/tags')).tags;
      // The historian's names, the same in every language.
      select.setAttribute('translate', 'no');
      select.replaceChildren(...tags.map((t) => new Option(t, t)));
    }
    if (!select.value) return;
    const lines = (await fetchText('trends.csv?tags=' + encodeURIComponent(select.value))).split('\r\n').slice(1);
    const rows = lines.filter((l) => l).map((l) => l.split(','))
      .filter((f) => f[5] !== '').map((f) => [Math.round(Number(f[0]) * 1000), Number(f[5])]);
    Charts.drawTag($('tag-chart'), select.value, rows);
  } catch (e) {
    showMessage(e.message);
  }
}

// --- wiring ----------------------------------------------------------------------------------

function tab(name) {
  for (const b of document.querySelectorAll('nav button')) {
    b.classList.toggle('active', b.dataset.tab === name);
    b.setAttribute('aria-selected', String(b.dataset.tab === name));
  }
  for (const s of document.querySelectorAll('section.tab')) s.classList.toggle('active', s.id === name);
  if (name === 'trends') { Charts.draw(trends); drawTag(); }
  if (name === 'timeline' && socket && socket.readyState === WebSocket.OPEN) send('snapshot list');
  document.dispatchEvent(new CustomEvent('console-tab', { detail: name }));
}

window.addEventListener('DOMContentLoaded', () => {
  for (const b of document.querySelectorAll('nav button')) b.addEventListener('click', () => tab(b.dataset.tab));
  $('freeze').onclick = () => send('freeze');
  $('run').onclick = () => send('run');
  $('set-speed').onclick = () => send(`speed ${$('speed').value}`);
  $('do-jump').onclick = () => {
    const ms = typedSeconds('jump', Lang.t('what.jump'), longestStepSeconds);
    if (ms !== null) send(`jump ${seconds(ms)}`);
  };
  $('clear-malfunctions').onclick = () => send('malfunction clear');
  $('snapshot-save').onclick = () => {
    const name = $('snapshot-name').value.trim();
    if (!/^[\w.-]+$/.test(name)) { showMessage(Lang.t('snapshots.badName')); return; }
    send(`snapshot save ${name}`);
  };
  $('back').onclick = () => {
    const back = typedSeconds('back-seconds', Lang.t('what.back'), 1e8);
    if (back === null) return;
    backtrack(Math.max(0, now - back), Lang.t('timeline.ago', seconds(back)));
  };
  $('snapshot-refresh').onclick = () => send('snapshot list');
  $('zoom-out').onclick = () => { Charts.zoom(null); Charts.draw(trends); drawTag(); };
  Charts.attach($('charts'), () => { Charts.draw(trends); drawTag(); });
  $('trend-tag').onchange = drawTag;
  // A language chosen: what the scripts drew is drawn again in it.
  document.addEventListener('console-lang', () => {
    setLink(socket && socket.readyState === WebSocket.OPEN);
    $('malfunctions').replaceChildren();
    buildMalfunctions(malfunctionNames);
    drawTimeline();
    if ($('trends').classList.contains('active')) { Charts.draw(trends); drawTag(); }
  });
  const first = location.hash.slice(1);
  if (first) tab(first);
  connect();
});

window.Console = { send, tab, showMessage, token };
