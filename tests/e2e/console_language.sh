#!/usr/bin/env bash
# The console, the review and the printable report in both languages, in a real browser: the
# page comes in Russian with no choice made, English is chosen with its switch and kept over
# a new load, and every tab, the review and the report show no text outside the language
# chosen. What is exempt is what stays the same in every language: numbers and times, what
# the page or the report marks translate="no" (the plant's and the station's own texts, names
# and the command language's lines), words of names (with a digit, an "_" or a capital inside:
# bin3_empty, MixerBatch), and Vantor, UTC, CSV and °C. A text asked of a dictionary that
# lacks it is a failure too, and the two dictionaries have the same keys.
#   console_language.sh path/to/vantor-station path/to/vantor-sim path/to/cdp-driver SCENARIOS_DIR
# Exit code 77 (skipped) when there is no Chromium, Xvfb, xauth, xdotool, ImageMagick or sqlite3.
set -euo pipefail

# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
find_browser
usage="usage: console_language.sh path/to/vantor-station path/to/vantor-sim path/to/cdp-driver SCENARIOS_DIR"
begin_session "${1:?$usage}" sqlite3
sim=$(realpath "${2:?$usage}")
driver=$(realpath "${3:?$usage}")
scenarios=$(realpath "${4:?$usage}")
dir=$work/station
browser_pid=""
trap 'end_browser_and_work "$browser_pid"' EXIT

sqlite3 "$dir/Recepts.edb" <"$scenarios/recipes.sql"
station_options=(--speed 10 --console 127.0.0.1:0)
run_station
console_url
attach() {
    local answers
    answers=$(printf '%s\n' "$@" | "$sim" --attach "$dir" 2>&1) || fail "--attach failed: $answers"
}
# A run of ТРИ of five batches, so that every tab has rows to show.
attach "touch iSL2" "down iSwitchRocker3Way1" "down iSwitchRocker3Way1" "touch dxfColorButton8" \
    "touch StartB"
sleep 1
attach 'type "5"' enter
start_browser || fail "no browser"

# The texts of a document that are outside the language `lang` (visible text, the titles,
# names, placeholders and alternatives of its elements, and its own title), as a list.
leaks='((doc, lang) => {
  const foreign = lang === "ru" ? /[A-Za-z]/ : /[А-Яа-яЁё]/;
  const name = (w) => /[\d_]/.test(w) || /.[A-Z]/.test(w) || ["Vantor", "UTC", "CSV", "°C"].includes(w);
  const outside = (text) => text.split(/[\s.,:;!?()«»"\/—–-]+/).filter((w) => foreign.test(w) && !name(w));
  const asIs = (e) => e.closest("[translate=no]") !== null;
  const found = [];
  const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const e = n.parentElement;
    if (asIs(e) || ["SCRIPT", "STYLE"].includes(e.tagName) || !(e.checkVisibility() || e.closest("option, svg"))) continue;
    if (e.closest("svg") && !e.closest("svg").checkVisibility()) continue;
    for (const w of outside(n.textContent)) found.push(w + " in <" + e.tagName + "> " + n.textContent.trim().slice(0, 60));
  }
  for (const e of doc.querySelectorAll("[title], [aria-label], [placeholder], [alt]"))
    if (!asIs(e)) for (const a of ["title", "aria-label", "placeholder", "alt"])
      for (const w of outside(e.getAttribute(a) || "")) found.push(w + " in " + a + " of " + (e.id || e.tagName));
  for (const w of outside(doc.title)) found.push(w + " in the title");
  return JSON.stringify(found);
})'
leaks=${leaks//$'\n'/ } # a step of the driver is one line
frame="document.getElementById('review-frame').contentDocument"
# walk LANG: every tab in LANG, each waited for until it shows its rows, then the review.
walk() {
    local tab
    printf '%s\n' "wait 10 document.documentElement.lang === '$1' && document.getElementById('lang').value === '$1'"
    for tab in plant screen timeline trends records journal; do
        printf '%s\n' "eval Console.tab('$tab')"
        case $tab in
        plant) printf '%s\n' "wait 30 document.querySelectorAll('#malfunctions button').length > 0 && document.querySelectorAll('#lamps .lamp').length > 0" ;;
        timeline) printf '%s\n' "wait 20 document.querySelectorAll('#events li').length > 0 && document.querySelectorAll('#snapshots li').length > 0" ;;
        trends) printf '%s\n' "wait 20 document.querySelectorAll('#charts svg').length === 3 && document.querySelectorAll('#tag-chart svg').length === 1" ;;
        records) printf '%s\n' "wait 20 document.querySelectorAll('#batches-body tr').length > 0" ;;
        journal) printf '%s\n' "wait 20 document.querySelectorAll('#events-body tr').length > 0" ;;
        esac
        printf '%s\n' "eval $leaks(document, '$1')" "wait 5 $leaks(document, '$1') === '[]'"
    done
    printf '%s\n' "eval Console.tab('review')" \
        "wait 60 $frame?.documentElement?.lang === '$1' && $frame.querySelectorAll('tr.batch').length > 0" \
        "eval $leaks($frame, '$1')" "wait 5 $leaks($frame, '$1') === '[]'"
}

{
    printf '%s\n' "open $url" "wait 20 document.getElementById('link').classList.contains('link-up')"
    # The dictionaries: the same keys, and every key the page names in both.
    printf '%s\n' "wait 5 JSON.stringify(Object.keys(Lang.dictionaries.ru).sort()) === JSON.stringify(Object.keys(Lang.dictionaries.en).sort())"
    printf '%s\n' "wait 5 [...document.querySelectorAll('*')].flatMap((e) => [...e.attributes]).filter((a) => a.name === 'data-t' || a.name.startsWith('data-t-')).every((a) => a.value in Lang.dictionaries.ru)"
    # The run's first batch recorded before the walk, so that the tables have rows.
    printf '%s\n' "wait 120 fetch('records/batches', {headers: {Authorization: 'Bearer ' + Console.token}}).then((r) => r.json()).then((b) => b.rows.length > 0)"
    printf '%s\n' "eval Console.send('malfunction feeder2 on after 600')" "eval Console.send('snapshot save early')"
    walk ru
    # English chosen with the switch, as a keyboard or a pointer changes it.
    printf '%s\n' "eval Console.tab('plant')" \
        "eval (() => { const s = document.getElementById('lang'); s.focus(); s.value = 'en'; s.dispatchEvent(new Event('change')); return document.activeElement.id; })()" \
        "wait 5 document.getElementById('lang').labels[0].textContent.startsWith('Language')"
    walk en
    # Kept over a new load.
    printf '%s\n' "open $url" "wait 20 document.getElementById('link').classList.contains('link-up')"
    walk en
    printf '%s\n' "wait 5 Lang.missing.length === 0"
} >"$work/steps"
"$driver" "$devtools_port" <"$work/steps" >"$work/driver.log" 2>&1 || {
    cat "$work/driver.log"
    fail "the console showed text outside its language"
}

# The printable report in both languages, Russian with no --lang.
session=$(basename "$(ls -d "$dir"/sessions/*/ | tail -1)")
"$sim" --report "$dir/sessions/$session" >"$work/report-ru.html" || fail "no report"
"$sim" --lang en --report "$dir/sessions/$session" >"$work/report-en.html" || fail "no English report"
for lang in ru en; do
    printf '%s\n' "open file://$work/report-$lang.html" \
        "wait 5 document.documentElement.lang === '$lang' && document.querySelectorAll('tr.batch').length > 0" \
        "eval $leaks(document, '$lang')" "wait 5 $leaks(document, '$lang') === '[]'" >"$work/steps"
    "$driver" "$devtools_port" <"$work/steps" >"$work/driver.log" 2>&1 || {
        cat "$work/driver.log"
        fail "the report in $lang showed text outside its language"
    }
done
echo "the console, its review and the report spoke Russian, then English"
