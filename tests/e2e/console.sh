#!/usr/bin/env bash
# End to end in a real browser: the trainer's console of the panel under Xvfb, opened in a
# headless Chromium driven over the DevTools protocol. A run of ТРИ is started on the panel
# over its control socket; the console's "on" button of bin3_empty switches the malfunction
# on, and the console shows the bin's lamp, the bin held at "ПУСТ!" and the event in the
# timeline and in the event journal; the timeline names the operator's touches by the
# captions the panel shows, and the trainer's actions stand there and in the event journal
# in the same words; "Go back 30 s" takes the session back that far (past a freeze and a run just
# given), and the timeline that the page pieced together from what was added, less what
# the going back took away, is what a page connecting then is sent whole; the
# trends are there as CSV, the batch records are listed under their fields' labels (the ways
# left only when asked for) and come down as a CSV file, and the review of the running
# session shows its score. Before the run, the fresh session's records are empty, with no
# error, and its review is of nothing yet. Session time reads as one clock (hours, minutes,
# seconds) in the header, the timeline, the pending malfunctions, the journal, the records,
# the charts and the review, and the speed step is counted from 1. A request without the
# token, or with a wrong one, gets 401 and a line in the station's log that holds no token.
# Then a page of another server on the same host (other-site, on another port) is opened in
# the same browser: the browser sends that server no token, and the page's reads, posts and
# live connection to the console are refused and change nothing.
#   console.sh path/to/vantor-station path/to/vantor-sim path/to/cdp-driver SCENARIOS_DIR \
#       path/to/other-site
# Exit code 77 (skipped) when there is no Chromium, Xvfb, xauth, xdotool, ImageMagick or sqlite3.
set -euo pipefail

# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
find_browser
usage="usage: console.sh path/to/vantor-station path/to/vantor-sim path/to/cdp-driver SCENARIOS_DIR path/to/other-site"
begin_session "${1:?$usage}" sqlite3
sim=$(realpath "${2:?$usage}")
driver=$(realpath "${3:?$usage}")
scenarios=$(realpath "${4:?$usage}")
other_site=$(realpath "${5:?$usage}")
dir=$work/station
browser_pid=""
other_pid=""
trap '[ -z "$other_pid" ] || kill "$other_pid"; end_browser_and_work "$browser_pid"' EXIT

sqlite3 "$dir/Recepts.edb" <"$scenarios/recipes.sql"
station_options=(--speed 10 --console 127.0.0.1:0)
run_station

# awaited PATTERN FILE: what matches PATTERN in FILE, as soon as it is there; fails after 30 s.
awaited() {
    local deadline=$((SECONDS + 30))
    until grep -o -m1 "$1" "$2"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

console_url
port=${url#http://127.0.0.1:}
port=${port%%/*}
token=${url##*token=}

# status PATH: the HTTP status of a plain GET of PATH.
status() {
    local line
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nConnection: close\r\n\r\n' "$1" "$port" >&3
    read -r line <&3
    exec 3>&-
    echo "$line" | cut -d' ' -f2
}
[ "$(status /)" = 401 ] || fail "a request without the token was not refused with 401"
# Every digit of the token moved on by one: as long as it, and wrong in every place.
wrong=$(printf '%s' "$token" | tr '0-9a-f' '1-9a-f0')
[ "$(status "/console.js?token=$wrong")" = 401 ] || fail "a wrong token was not refused with 401"
[ "$(status "/?token=$token")" = 200 ] || fail "the page with its token did not come"
[ "$(status "/records/review?token=$token")" = 405 ] || fail "a GET of the review was not refused"
grep -q "console: refused / from 127.0.0.1: no token" "$dir.log" || fail "the refusal was not logged"
grep -q "console: refused /console.js from 127.0.0.1: wrong token" "$dir.log" ||
    fail "the wrong token was not logged"
! grep "refused" "$dir.log" | grep -q "${token:0:16}" || fail "a log line holds the token"

downloads=$work/downloads
mkdir "$downloads"
start_browser || fail "no browser"

# The page's own view, read back by the steps below.
text="(id) => document.getElementById(id).textContent"
lamp="(name) => document.querySelector('[data-lamp=\"' + name + '\"]').dataset.lit === '1'"
answer="() => document.querySelector('#answers li:first-child')"
# Session time's one form, wherever the page shows it.
clock='^\d+:\d\d:\d\d$'
# A fresh session, before Journal.db has a row: its records are there and empty, with no
# error, and its review is of nothing yet.
pause="new Promise((done) => setTimeout(() => done(true), 1500))"
if ! "$driver" "$devtools_port" >"$work/driver-fresh.log" 2>&1 <<STEPS; then
accept-dialogs
open $url
eval Lang.choose('en')
wait 20 ($text)('link') === 'live'
eval Console.tab('records')
wait 20 document.getElementById('batches-session').options.length > 0
wait 10 $pause
wait 5 !document.getElementById('batches-empty').hidden && document.getElementById('message').hidden
eval Console.tab('journal')
wait 10 $pause
wait 5 !document.getElementById('events-empty').hidden && document.getElementById('message').hidden
eval Console.tab('review')
wait 60 (document.getElementById('review-frame').contentDocument?.body?.textContent || '').includes('No batch was made.')
STEPS
    cat "$work/driver-fresh.log"
    fail "a fresh session's records or review did not show as empty"
fi
# The historian's trends are in it from the first second; no event or batch yet.
rows=$(sqlite3 "$dir/Journal.db" "SELECT (SELECT count(*) FROM events) + (SELECT count(*) FROM batches)")
[ "$rows" = 0 ] || fail "the fresh session's records were not looked at before a row"

attach() {
    local answers
    answers=$(printf '%s\n' "$@" | "$sim" --attach "$dir" 2>&1) || fail "--attach failed: $answers"
}
# A run of ТРИ (6 kg from bin 3) of five batches, as the operator starts it. Its first batch
# is made before bin 3 is emptied, and the session taken back to after it.
attach "touch iSL2" "down iSwitchRocker3Way1" "down iSwitchRocker3Way1" "touch dxfColorButton8" \
    "touch StartB"
sleep 1
attach 'type "5"' enter

if ! "$driver" "$devtools_port" >"$work/driver.log" 2>&1 <<STEPS; then
accept-dialogs
downloads $downloads
open $url
wait 20 ($text)('link') === 'live'
wait 30 ($text)('s-run') === 'producing' && ($text)('s-recipe') === 'ТРИ'
texts 20 $clock #now
texts 20 ^[1-7]\sof\s7$ #s-step
wait 120 fetch('records/batches', {headers: {Authorization: 'Bearer ' + Console.token}}).then((r) => r.json()).then((b) => b.rows.length > 0)
eval window.producing = now
eval document.querySelector('[data-name=bin3_empty] button.on').click()
wait 20 ($lamp)('bin 3 empty') && document.querySelector('[data-name=bin3_empty]').classList.contains('active')
wait 60 ($text)('s-bin3').includes('ПУСТ!')
eval document.getElementById('delay').value = '600'
eval document.querySelector('[data-name=feeder2] button.on').click()
wait 20 [...document.querySelectorAll('#pending li')].some((li) => li.dataset.name === 'feeder2' && li.textContent.includes('feeder2 on at'))
texts 5 \sat\s\d+:\d\d:\d\dcancel$ #pending li
eval document.querySelector('#pending li[data-name=feeder2] button').click()
wait 20 document.getElementById('pending-box').hidden
eval document.getElementById('delay').value = '-5'
eval document.querySelector('[data-name=mixer] button.on').click()
wait 5 ($text)('message').startsWith('The delay takes seconds')
eval document.getElementById('delay').value = '0'
eval document.getElementById('jump').value = 'abc'
eval document.getElementById('do-jump').click()
wait 5 ($text)('message').startsWith('Jump takes seconds')
wait 5 [...document.querySelectorAll('#answers li code')].every((c) => !c.textContent.includes('mixer') && !c.textContent.startsWith('jump'))
eval Console.tab('timeline')
wait 20 [...document.querySelectorAll('#events li')].some((li) => li.textContent.includes('bin 3 empty'))
wait 20 [...document.querySelectorAll('#events li')].some((li) => li.textContent.includes('malfunction bin3_empty on'))
texts 5 $clock #events li time
wait 20 [...document.querySelectorAll('#events li')].some((li) => li.textContent.includes('touch ВЫБРАТЬ'))
wait 20 [...document.querySelectorAll('#events li')].some((li) => li.textContent.includes('malfunction feeder2 cancelled'))
wait 5 [...document.querySelectorAll('#events li')].every((li) => !li.textContent.includes('dxfColorButton8') && !li.textContent.includes('fault word'))
eval Console.tab('journal')
wait 20 [...document.querySelectorAll('#events-body tr')].some((tr) => tr.textContent.includes('bin empty') && tr.textContent.includes('3'))
wait 20 [...document.querySelectorAll('#events-body tr')].some((tr) => tr.textContent.includes('malfunction feeder2 cancelled'))
texts 5 $clock #events-body td:first-child
eval Console.tab('timeline')
wait 90 now > window.producing + 60000
eval window.trainerRows = timeline.filter(([, kind]) => kind === 'trainer').length
eval Console.send('freeze')
eval Console.send('run')
wait 20 timeline.filter(([, kind]) => kind === 'trainer').length >= window.trainerRows + 2
eval window.before = now
eval document.getElementById('back').click()
wait 20 ($answer)() && ($answer)().querySelector('code').textContent.startsWith('backtrack ') && ($answer)().className !== 'pending'
eval ($answer)().textContent
wait 5 ($answer)().className === 'done' && now < window.before - 20000
wait 20 [...document.querySelectorAll('#events li')].some((li) => li.textContent.includes('went back to'))
wait 10 new Promise((done) => { const ws = new WebSocket('ws://' + location.host + '/live?token=' + Console.token); ws.onmessage = (e) => { ws.close(); const whole = JSON.parse(e.data).timeline; done(timeline.length > 0 && JSON.stringify(whole.slice(0, timeline.length)) === JSON.stringify(timeline)); }; ws.onerror = () => done(false); })
eval Console.tab('trends')
wait 10 document.querySelectorAll('#charts svg path.series').length >= 3
texts 5 $clock #charts text.axis[text-anchor=middle]
wait 5 [...document.querySelectorAll('#charts .title')].some((t) => t.textContent.startsWith('Conveyor speed step (1–7)'))
wait 10 fetch(document.getElementById('trends-csv').href).then((r) => r.text()).then((t) => t.startsWith('session_s,weight_kg,oven_temperature_c,set_point_c,speed_step') && t.split('\\n').length > 10)
wait 20 [...document.getElementById('trend-tag').options].some((o) => o.value === 'MixerBatch')
eval (() => { const s = document.getElementById('trend-tag'); s.value = 'MixerBatch'; s.dispatchEvent(new Event('change')); return s.value; })()
wait 10 [...document.querySelectorAll('#tag-chart .title')].some((t) => t.textContent.startsWith('MixerBatch')) && document.querySelectorAll('#tag-chart path.series').length === 1
wait 10 fetch('trends.csv?tags=MixerBatch&from=0', {headers: {Authorization: 'Bearer ' + Console.token}}).then((r) => r.text()).then((t) => t.split('\\r\\n')[0] === 'session_s,weight_kg,oven_temperature_c,set_point_c,speed_step,MixerBatch' && t.split('\\r\\n').some((l) => l.endsWith(',1')))
wait 10 fetch('trends.csv?tags=NoSuchTag', {headers: {Authorization: 'Bearer ' + Console.token}}).then((r) => r.status === 400)
eval Console.tab('records')
wait 30 document.querySelectorAll('#batches-body tr').length > 0
texts 5 $clock #batches-body td:nth-child(4), #batches-body td:nth-child(5)
wait 5 [...document.querySelectorAll('#batches-head th')].map((th) => th.textContent).join('|').startsWith('run|recipe|batch|start|end|bin 3 target kg|bin 3 kg|bin 3 dosing s|')
eval document.getElementById('batches-abandoned').click()
wait 10 [...document.querySelectorAll('#batches-head th')].some((th) => th.textContent === 'branch') && document.getElementById('batches-csv').href.includes('abandoned=1')
eval document.getElementById('batches-abandoned').click()
wait 10 !document.getElementById('batches-csv').href.includes('abandoned=1')
eval document.getElementById('batches-csv').click()
downloaded 1 20
eval Console.tab('review')
wait 60 (document.getElementById('review-frame').contentDocument?.body?.textContent || '').includes('Score')
wait 5 /session time \d+:\d\d:\d\d /.test(document.getElementById('review-frame').contentDocument.body.textContent)
STEPS
    cat "$work/driver.log"
    fail "the console in the browser did not do what was asked"
fi
cat "$work/driver.log"

deadline=$((SECONDS + 20))
until records=$(compgen -G "$downloads/batches-*.csv"); do
    [ "$SECONDS" -lt "$deadline" ] || fail "the batch records were not downloaded: $(ls -la "$downloads")"
    sleep 0.2
done
# A header and at least the batch made before bin 3 ran empty, of the recipe ТРИ.
[ "$(wc -l <"$records")" -ge 2 ] || fail "the batch records hold no batch: $(cat "$records")"
grep -q 'ТРИ' "$records" || fail "the batch records do not name the recipe: $(cat "$records")"

# The page of another server on this host, in the same browser that has the console open:
# it tries a read of the review (which would mark the journal), a form posted to it, and the
# live connection.
reviews() { cat "$dir"/sessions/*/journal | grep -c "reviewed by the trainer" || true; }
reviewed=$(reviews)
[ "$reviewed" -ge 1 ] || fail "the trainer's review did not mark the journal"
cat >"$work/other.html" <<'HTML'
<!DOCTYPE html>
<html><body>
<iframe name="sink"></iframe>
<form id="post" method="post" target="sink"></form>
<script>
const target = `127.0.0.1:${new URLSearchParams(location.search).get('console')}`;
window.tried = [];
fetch(`http://${target}/records/review`, { mode: 'no-cors', credentials: 'include' })
  .finally(() => tried.push('get'));
document.querySelector('iframe').onload = () => tried.push('post');
document.getElementById('post').action = `http://${target}/records/review`;
document.getElementById('post').submit();
const live = new WebSocket(`ws://${target}/live`);
live.onopen = () => { window.liveOpened = true; };
live.onclose = () => tried.push('live');
</script>
</body></html>
HTML
"$other_site" "$work/other.html" >"$work/other.log" 2>&1 &
other_pid=$!
other=$(awaited 'other-site listening on [0-9]*' "$work/other.log") ||
    fail "the other site did not start: $(cat "$work/other.log")"
other_port=${other##* }
if ! "$driver" "$devtools_port" >"$work/driver.log" 2>&1 <<STEPS; then
open http://127.0.0.1:$other_port/?console=$port
wait 20 ['get', 'post', 'live'].every((t) => tried.includes(t))
wait 5 !window.liveOpened
STEPS
    cat "$work/driver.log"
    fail "the page of another port did not do what the test expects"
fi
# Whatever the review might have marked is in the journal once the panel has answered this.
attach "print Now"
! grep -q "$token" "$work/other.log" || fail "the other site got the token: $(cat "$work/other.log")"
[ "$(reviews)" = "$reviewed" ] || fail "a page of another port marked the trainee's journal"
grep -q "console: refused /records/review from 127.0.0.1: no token" "$dir.log" ||
    fail "the other page's requests were not refused"

attach "malfunction bin3_empty off" close
station_ended "$dir"
echo "the console showed the run, switched bin 3 empty on, saw it hold the doser, showed and withdrew a delayed malfunction, refused malformed times, went back 30 s, and exported its trends and batch records, and showed the review"
