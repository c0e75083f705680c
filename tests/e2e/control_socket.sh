#!/usr/bin/env bash
# End to end on a real X server: the running panel driven over its control socket. A touch
# sent with vantor-sim --attach turns the screen to the recipe page, and a backtrack to the
# session's start turns it back; a failed expect exits 1,
# an unknown command 2; a second station in the directory runs without the socket and says
# why, while the first keeps it; socat gets the same answers (when installed); "close" ends
# the station well and takes the socket with it. Without a station, --attach names the
# directory; a station stopped by SIGTERM removes its socket, and one killed outright leaves
# it for the next start to take over.
#   control_socket.sh path/to/vantor-station path/to/vantor-sim
# Exit code 77 (skipped) when there is no Xvfb, xauth, xdotool or ImageMagick.
set -euo pipefail

# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
begin_run "${1:?usage: control_socket.sh path/to/vantor-station path/to/vantor-sim}"
sim=$(realpath "${2:?usage: control_socket.sh path/to/vantor-station path/to/vantor-sim}")
dir=$work/station
sock=$dir/vantor.sock

fail() {
    echo "$1"
    exit 1
}

# attach WANT_STATUS SCRIPT: the script sent to the panel; its answers in $answers.
attach() {
    local status=0
    answers=$(printf '%s' "$2" | "$sim" --attach "$dir" 2>&1) || status=$?
    [ "$status" -eq "$1" ] || fail "--attach exited $status, not $1, answering: $answers"
}

[ -S "$sock" ] || fail "no socket at $sock"
mode=$(stat -c %a "$sock")
[ "$mode" = 600 ] || fail "the socket's mode is $mode, not 600"

attach 0 $'# to the recipe page\ntouch iSL2\n\nexpect PageControl1.Page 1\nprint PageControl1\n'
[ "$answers" = $'ok\nok\nok PageControl1 Visible=1 Enabled=1 Page=1' ] ||
    fail "unexpected answers: $answers"
wait_for_pixel "${recipe_page[@]}"

# The trainer takes the session back to its first moment, before the touch: the window
# shows the mimic again, and the trainee goes on from there.
attach 0 $'backtrack 0\nprint Now\nexpect PageControl1.Page 0\n'
# The panel's clock runs on meanwhile: well under a second since.
case $answers in
$'ok\nok Now=0.'*$'\nok') ;;
*) fail "unexpected answers to a backtrack: $answers" ;;
esac
wait_for_pixel "${mimic_page[@]}"
ls "$dir"/sessions/*/journal.branch-1 >/dev/null || fail "the backtrack kept no branch journal"
attach 0 $'touch iSL2\n'
wait_for_pixel "${recipe_page[@]}"

attach 1 $'expect PageControl1.Page 0\nexpect PageControl1.Page 1\n'
attach 2 $'frobnicate\nprint StartB\n'
case $answers in
'error: unknown command frobnicate'$'\n''vantor-sim: stopped at line 1') ;;
*) fail "unexpected answers to an unknown command: $answers" ;;
esac

# A second station in the same directory keeps out of the first one's socket.
(cd "$dir" && exec timeout 60 "$station_binary" --dir "$dir") >"$work/second.log" 2>&1 &
second_pid=$!
deadline=$((SECONDS + 30))
until grep -q "no control socket: another station answers on $sock" "$work/second.log"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the second station did not say why: $(cat "$work/second.log")"
    sleep 0.1
done
kill -TERM "$second_pid"
wait "$second_pid" || fail "the second station did not end well: $(cat "$work/second.log")"
attach 0 $'expect PageControl1.Page 1\n'

if command -v socat >/dev/null; then
    answers=$(printf 'print PageControl1\nfrobnicate\n' | socat -t 5 - "UNIX-CONNECT:$sock")
    [ "$answers" = $'ok PageControl1 Visible=1 Enabled=1 Page=1\nerror: unknown command frobnicate' ] ||
        fail "unexpected answers through socat: $answers"
else
    echo "socat not installed: its part skipped"
fi

attach 0 $'close\n'
station_ended "$dir"
[ ! -e "$sock" ] || fail "the socket outlived the station"
[ -s "$dir/Vantor.ini" ] || fail "close did not write Vantor.ini"

attach 2 $'print StartB\n'
case $answers in
"vantor-sim: no station listens in $dir "*) ;;
*) fail "unexpected message without a station: $answers" ;;
esac

# SIGTERM takes the socket away; SIGKILL leaves it, and the next start takes it over.
run_station
kill -TERM "$station_pid"
station_ended "$dir"
[ ! -e "$sock" ] || fail "the socket outlived SIGTERM"
run_station
# The station itself, not timeout(1) above it, which could not pass SIGKILL on.
killed=$(pgrep -P "$station_pid")
kill -KILL "$killed"
wait "$station_pid" 2>/dev/null || true
! kill -0 "$killed" 2>/dev/null || fail "the killed station still runs"
[ -S "$sock" ] || fail "SIGKILL left no socket to take over"
run_station
attach 0 $'expect StartB.Color clGreen\n'
! grep -q "no control socket" "$dir.log" || fail "the stale socket was not taken over: $(cat "$dir.log")"
echo "the panel answered on its socket, refused a second station and took over a stale socket"
