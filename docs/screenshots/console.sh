#!/usr/bin/env bash
# Takes the screenshots of the trainer's console in this directory from a build in build/:
# the panel runs a sample recipe on a private Xvfb with its console on, bin 3 runs empty for
# a while, and a headless Chromium shows the console's pages, in Russian as it comes:
#   console-state.png     the plant at a glance, bin 3 empty
#   console-screen.png    the trainee's screen: the panel's picture
#   console-timeline.png  the session's timeline and the snapshots
#   console-trends.png    the trends of the session
#   console-records.png   the batch records of the session
#   console-journal.png   its event journal
#   console-review.png    the trainee's review of it
#   console.sh [BUILD_DIR]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=$(realpath "${1:-$here/../../build}")/bin
# shellcheck source=SCRIPTDIR/../../tests/e2e/station_screen.sh
source "$here/../../tests/e2e/station_screen.sh"

work=$(mktemp -d)
browser_pid=""
trap 'end_browser_and_work "$browser_pid"' EXIT
open_session "$work"
dir=$work/station
mkdir "$dir"
sqlite3 "$dir/Recepts.edb" <"$here/../../tests/sim/recipes.sql"
start_station "$bin/vantor-station" "$dir" --speed 40 --console 127.0.0.1:0
until url=$(grep -o 'http://127\.0\.0\.1:[0-9]*/?token=[0-9a-f]*' "$dir.log"); do sleep 0.1; done

attach() { printf '%s\n' "$@" | "$bin/vantor-sim" --attach "$dir" >/dev/null; }
# БЕТОН, eight batches: bins 1 and 3, mixing and unloading.
attach "touch iSL2" "touch dxfColorButton8" "touch StartB"
sleep 1
attach 'type "8"' enter "malfunction bin3_empty on after 100" "malfunction bin3_empty off after 160" \
    "malfunction bin3_empty on after 260"
sleep 8

"$(command -v chromium || command -v chromium-browser)" --headless --no-sandbox --disable-gpu \
    --disable-quic --no-first-run --disable-background-networking --disable-component-update \
    --disable-sync --user-data-dir="$work/profile" --remote-debugging-port=0 \
    --window-size=1280,1180 --hide-scrollbars about:blank 2>"$work/browser.log" &
browser_pid=$!
until devtools=$(grep -o 'DevTools listening on ws://127\.0\.0\.1:[0-9]*' "$work/browser.log"); do
    sleep 0.1
done
"$bin/cdp-driver" "${devtools##*:}" <<STEPS
open $url
wait 20 document.getElementById('link').classList.contains('link-up')
wait 20 document.querySelector('[data-lamp="bin 3 empty"]').dataset.lit === '1'
screenshot $here/console-state.png
eval Console.tab('screen')
wait 10 document.getElementById('screen-picture').naturalWidth > 0
screenshot $here/console-screen.png
eval Console.tab('timeline')
wait 10 document.querySelectorAll('#events li').length > 5
screenshot $here/console-timeline.png
eval Console.tab('trends')
wait 10 document.querySelectorAll('#charts svg path.series').length >= 3
screenshot $here/console-trends.png
eval Console.tab('records')
wait 10 document.querySelectorAll('#batches-body tr').length > 2
screenshot $here/console-records.png
eval Console.tab('journal')
wait 10 document.querySelectorAll('#events-body tr').length > 3
screenshot $here/console-journal.png
eval Console.tab('review')
wait 30 document.getElementById('review-frame').contentDocument?.body?.textContent.length > 100
screenshot $here/console-review.png
STEPS
