#!/usr/bin/env bash
# End to end on a real X server: the running panel keeps its records. A trainer's
# malfunction sent over the control socket comes on and goes off; after the panel's close,
# Journal.db in its directory holds the events under the name of the session's folder, and
# vantor-sim --report makes the report of that session, the operator's touch counted as
# the reaction to the malfunction.
#   records.sh path/to/vantor-station path/to/vantor-sim
# Exit code 77 (skipped) when there is no Xvfb, xauth, xdotool, ImageMagick or sqlite3.
set -euo pipefail

# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
begin_run "${1:?usage: records.sh path/to/vantor-station path/to/vantor-sim}" sqlite3
sim=$(realpath "${2:?usage: records.sh path/to/vantor-station path/to/vantor-sim}")
dir=$work/station

fail() {
    echo "$1"
    exit 1
}

send() {
    printf '%s' "$1" | "$sim" --attach "$dir" >/dev/null || fail "the panel did not take: $1"
}

send $'malfunction bin2_empty on\nwait 2\n'
# The operator's reaction: a touch on the screen itself, the recipe page.
touch_control iSL2
wait_for_pixel "${recipe_page[@]}"
send $'wait 1\nmalfunction bin2_empty off\nclose\n'
station_ended "$dir"

session=$(basename "$(ls -d "$dir"/sessions/*)")
kinds=$(sqlite3 "$dir/Journal.db" "SELECT group_concat(kind, ' ') FROM events WHERE session = '$session' AND kind != 'trainer'")
[ "$kinds" = "malfunction_on bin_empty malfunction_off" ] || fail "Journal.db holds: $kinds"
[ ! -e "$dir/Journal.db-wal" ] || fail "the panel's close left Journal.db-wal"

"$sim" --report "$dir/sessions/$session" >"$work/report.html" || fail "no report"
grep -q '<tr class="reaction"><td translate="no">bin2_empty</td><td class="n">[0-9:]*</td><td translate="no">touch iSL2</td>' \
    "$work/report.html" || fail "the report has no reaction to bin2_empty"
echo "the panel kept its events in Journal.db and its session was reported"
