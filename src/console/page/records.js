// The batch records and the event journal from Journal.db: one session at a time, filtered
// in the station, downloadable as CSV with the same filter.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const secs = (ms) => (ms / 1000).toFixed(1);

  // A cell; `asIs` for the station's own words (recipes, faults, its messages), shown in
  // every language as the panel shows them.
  function cell(text, cls, asIs) {
    const td = document.createElement('td');
    td.textContent = text;
    if (cls) td.className = cls;
    if (asIs) td.setAttribute('translate', 'no');
    return td;
  }

  // The address of a download or the review: it is opened by the browser, not fetched, so
  // the token goes in it.
  function withToken(path, q) {
    const all = new URLSearchParams(q);
    all.set('token', window.Console.token);
    return path + '?' + all.toString();
  }

  function query(prefix) {
    const q = new URLSearchParams();
    for (const key of ['session', 'kind', 'text', 'from', 'to']) {
      const input = $(`${prefix}-${key}`);
      if (input && input.value.trim()) q.set(key, input.value.trim());
    }
    // The rows of the ways the session left by a backtrack or a snapshot load, only when asked.
    if ($(`${prefix}-abandoned`).checked) q.set('abandoned', '1');
    return q.toString();
  }

  async function load(url) {
    const response = await fetch(url, {
      credentials: 'omit', cache: 'no-store', headers: { Authorization: 'Bearer ' + window.Console.token },
    });
    const body = await response.json().catch(() => ({ error: Lang.t('message.answered', response.status) }));
    if (!response.ok) throw new Error(body.error || Lang.t('message.answered', response.status));
    return body;
  }

  async function sessions() {
    const list = await load('records/sessions');
    for (const select of [$('batches-session'), $('events-session'), $('review-session')]) {
      const chosen = select.value;
      select.replaceChildren(...list.map((s) => new Option(Lang.t('records.sessionOption', s.id, s.batches, s.events), s.id)));
      if (list.some((s) => s.id === chosen)) select.value = chosen;
      else if (list.length) select.value = list[list.length - 1].id;
    }
  }

  // A batch field's value in the console's form; a bin left out is an empty cell.
  function batchValue(form, value) {
    if (value === null) return '';
    if (form === 'plantTime') return Figures.sessionTime(value);
    if (form === 'duration') return secs(value);
    return String(value);
  }

  async function batches() {
    const q = query('batches');
    $('batches-csv').href = withToken('records/batches.csv', q);
    const { rows, fields } = await load('records/batches?' + q);
    // The fields the station lists, but for the bins that no batch here used.
    const columns = fields.filter((f) => rows.some((b) => b[f.key] !== null));
    if ($('batches-abandoned').checked) columns.push({ key: 'branch', form: 'count' });
    // The station's labels are English; the page's dictionary has each field's own.
    $('batches-head').replaceChildren(...columns.map((f) => {
      const th = document.createElement('th');
      th.textContent = Lang.t('field.' + f.key);
      return th;
    }));
    $('batches-body').replaceChildren(...rows.map((b) => {
      const tr = document.createElement('tr');
      tr.append(...columns.map((f) => cell(batchValue(f.form, b[f.key]), f.key === 'faults' && b.faults ? 'bad' : '', f.form === 'text')));
      return tr;
    }));
    $('batches-empty').hidden = rows.length > 0;
  }

  async function events() {
    const q = query('events');
    $('events-csv').href = withToken('records/events.csv', q);
    const { rows, kinds } = await load('records/events?' + q);
    $('events-branch').hidden = !$('events-abandoned').checked;
    const select = $('events-kind');
    if (select.options.length <= 1)
      for (const k of kinds) select.append(new Option(Lang.t('kind.' + k), k));
    $('events-body').replaceChildren(...rows.map((e) => {
      const tr = document.createElement('tr');
      tr.className = 'event-' + e.kind;
      tr.append(cell(Figures.sessionTime(e.plantMs)), cell(e.wall.replace('T', ' ').replace('Z', '')), cell(Lang.t('kind.' + e.kind)), cell(e.text, '', true));
      if (e.branch !== undefined) tr.append(cell(e.branch));
      return tr;
    }));
    $('events-empty').hidden = rows.length > 0;
  }

  // The review replays the session in the station, after marking the running one's journal:
  // a change, so it is posted, and only when asked for, never on a timer.
  function review(target = 'review-frame') {
    const form = $('review-form');
    form.action = withToken('records/review', { session: $('review-session').value, lang: Lang.current });
    form.target = target;
    form.submit();
  }

  async function refresh(which) {
    try {
      await sessions();
      if (which === 'batches') await batches();
      if (which === 'events') await events();
      if (which === 'review') review();
    } catch (error) {
      window.Console.showMessage(Lang.t('records.unreadable', error.message));
    }
  }

  let shown = null;
  document.addEventListener('console-tab', (event) => {
    shown = { records: 'batches', journal: 'events', review: 'review' }[event.detail] || null;
    if (shown) refresh(shown);
  });
  document.addEventListener('console-lang', () => {
    const kinds = $('events-kind');
    while (kinds.options.length > 1) kinds.lastChild.remove();
    refresh(shown);
  });
  setInterval(() => { if (shown === 'batches' || shown === 'events') refresh(shown); }, 5000);
  window.addEventListener('DOMContentLoaded', () => {
    for (const id of ['batches-text', 'batches-from', 'batches-to', 'events-kind', 'events-text', 'events-from', 'events-to', 'batches-session', 'events-session', 'batches-abandoned', 'events-abandoned'])
      $(id).addEventListener('change', () => refresh(shown));
    $('review-session').addEventListener('change', () => review());
    $('review-refresh').addEventListener('click', () => review());
    $('review-open').addEventListener('click', () => review('_blank'));
  });
})();
