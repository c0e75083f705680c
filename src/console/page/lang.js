// The page's words: one dictionary per language (lang-ru.js, lang-en.js), Russian, the
// plant's own, unless English is chosen on the page; the choice is kept in this browser.
// Static texts name their key in data-t (data-t-title, data-t-alt, data-t-placeholder,
// data-t-aria-label for attributes); the scripts ask Lang.t for the rest.
'use strict';

const Lang = (() => {
  const dictionaries = {};
  const storeKey = 'vantor-console-lang';
  const stored = (() => { try { return localStorage.getItem(storeKey); } catch { return null; } })();
  let current = stored === 'en' ? 'en' : 'ru';
  const missing = [];

  // The text of `key` with {1}, {2} ... filled from `args`; a key missing is shown as itself
  // and kept in `missing`, for the test of the dictionaries.
  function t(key, ...args) {
    const text = dictionaries[current]?.[key];
    if (text === undefined) {
      missing.push(`${current}: ${key}`);
      return key;
    }
    return text.replace(/\{(\d)\}/g, (whole, n) => (args[n - 1] === undefined ? whole : String(args[n - 1])));
  }

  function apply() {
    document.documentElement.lang = current;
    document.title = t('page.title');
    for (const e of document.querySelectorAll('[data-t]')) e.textContent = t(e.dataset.t);
    for (const attr of ['title', 'alt', 'placeholder', 'aria-label'])
      for (const e of document.querySelectorAll(`[data-t-${attr}]`)) e.setAttribute(attr, t(e.getAttribute(`data-t-${attr}`)));
  }

  function choose(lang) {
    if (!dictionaries[lang] || lang === current) return;
    current = lang;
    try { localStorage.setItem(storeKey, lang); } catch { /* kept for this page only */ }
    apply();
    document.dispatchEvent(new CustomEvent('console-lang', { detail: lang }));
  }

  window.addEventListener('DOMContentLoaded', () => {
    apply();
    const select = document.getElementById('lang');
    select.value = current;
    select.addEventListener('change', () => choose(select.value));
  });

  return { dictionaries, t, choose, missing, get current() { return current; } };
})();
