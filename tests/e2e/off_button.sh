#!/usr/bin/env bash
# End to end on a real X server: the station starts in an empty directory, a click on
# "ВЫКЛЮЧИТЬ" at its place on the screen ends it, and the shutdown has written Vantor.ini.
# Exit code 77 (skipped) when there is no Xvfb or xdotool.
set -euo pipefail

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "Xvfb or xdotool not installed"
    exit 77
fi

station=$(realpath "${1:?usage: off_button.sh path/to/vantor-station}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

work=$(mktemp -d)
xvfb_pid=""
station_pid=""
cleanup() {
    [ -n "$station_pid" ] && kill "$station_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb chooses a free display and writes its number once it takes clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
number=""
read -r -t 30 number <"$work/display" || true
if [ -z "$number" ]; then
    echo "Xvfb did not start:"
    cat "$work/xvfb.log"
    exit 1
fi
export DISPLAY=":$number"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
# Under the sanitizer build, ignore what the X11 platform's system libraries keep.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

mkdir "$work/station"
cd "$work/station"
timeout 60 "$station" --dir "$work/station" >"$work/station.log" 2>&1 &
station_pid=$!

# No window manager: screen coordinates are window coordinates.
if ! timeout 30 xdotool search --sync --onlyvisible --name '^Vantor$' >/dev/null; then
    echo "the station window did not appear:"
    cat "$work/station.log"
    exit 1
fi
# OFFButton: group box at 2,482 in the window, button at 840,136 in it, 137 x 89.
xdotool mousemove 908 680 click 1

status=0
wait "$station_pid" || status=$?
station_pid=""
if [ "$status" -ne 0 ]; then
    echo "the station exited with $status (124: still running after the click)"
    cat "$work/station.log"
    exit 1
fi
if [ ! -s "$work/station/Vantor.ini" ]; then
    echo "Vantor.ini was not written"
    exit 1
fi
echo "station ended by the OFF button; Vantor.ini written"
