'use strict';
// The trainee's screen: the panel's picture, asked for again about twice a second while its
// tab is open and the page is seen. The station renders only for such a request, so a
// console left on another tab, or in a hidden window, costs the panel nothing.
(() => {
  // A little over the station's half second between renderings, so that each request finds
  // a new picture rather than the one before.
  const intervalMs = 550;
  let shown = false;
  let timer = null;
  let loading = false;

  function due() { return shown && document.visibilityState === 'visible'; }

  function next() {
    timer = null;
    if (!due() || loading) return;
    const img = document.getElementById('screen-picture');
    loading = true;
    const started = Date.now();
    img.onload = img.onerror = (event) => {
      loading = false;
      document.getElementById('screen-missing').hidden = event.type === 'load';
      if (due()) timer = setTimeout(next, Math.max(0, intervalMs - (Date.now() - started)));
    };
    img.src = `panel.png?token=${encodeURIComponent(Console.token)}&at=${started}`;
  }

  function follow() {
    if (due() && !timer && !loading) next();
    if (!due() && timer) { clearTimeout(timer); timer = null; }
  }

  document.addEventListener('console-tab', (event) => { shown = event.detail === 'screen'; follow(); });
  document.addEventListener('visibilitychange', follow);
})();
