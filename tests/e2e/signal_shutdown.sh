#!/usr/bin/env bash
# End to end on a real X server: a value typed on the panel survives a stop from outside.
# "РЕЖИМ ПЕЧИ", "ИЗМЕНИТЬ" under 70 %, 9 and 7, ВВОД; then SIGNAL (TERM or INT) instead of
# "ВЫКЛЮЧИТЬ": the station ends well, Vantor.ini holds 97 as the set point of 70 %, and the
# control socket is gone with the station. SIGUSR1 before it changes nothing.
# Exit code 77 (skipped) when there is no Xvfb, xauth, xdotool or ImageMagick.
set -euo pipefail

# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
signal=${2:?usage: signal_shutdown.sh path/to/vantor-station TERM|INT|HUP|QUIT}
begin_run "${1:?usage: signal_shutdown.sh path/to/vantor-station TERM|INT|HUP|QUIT}" iconv socat

oven_set_point_70 97
[ -S "$work/station/vantor.sock" ] || { echo "no control socket while the station runs"; exit 1; }
# SIGUSR1 straight to the station (timeout(1) would take it itself): it answers on.
kill -s USR1 "$(pgrep -P "$station_pid")"
answer=$(printf 'print Now\n' | socat - "UNIX-CONNECT:$work/station/vantor.sock")
[[ $answer == "ok Now="* ]] || { echo "no answer after SIGUSR1: $answer"; exit 1; }
# The station runs under timeout(1), which passes the signal on.
kill -s "$signal" "$station_pid"
station_ended "$work/station"
if [ -e "$work/station/vantor.sock" ]; then
    echo "the control socket outlived SIG$signal"
    exit 1
fi

setting=$(setting "$work/station" 70%)
if [ "$setting" != "70%=97" ]; then
    echo "expected 70%=97 in Vantor.ini after SIG$signal, found '${setting}'"
    exit 1
fi
echo "SIG$signal ran the shutdown; the typed set point is stored"
