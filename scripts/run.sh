#!/usr/bin/env bash
# Builds the station and starts it. Without a display it runs on a private Xvfb and
# shares that screen over VNC on the loopback interface only.
# Options after the script name go to vantor-station (--speed N, --dir DIR, …). The station
# keeps Vantor.ini and Recepts.edb in the directory this script is started from.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Private to this run; the build's test discovery starts Qt programs too.
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
xvfb_pid=""
vnc_pid=""
station_pid=""
cleanup() {
    # The station stores the run and its settings on SIGTERM; the screen stays until it has.
    if [ -n "$station_pid" ]; then
        kill "$station_pid" 2>/dev/null || true
        wait "$station_pid" 2>/dev/null || true
    fi
    [ -n "$vnc_pid" ] && kill "$vnc_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"$root/scripts/install-deps.sh"
(
    cd "$root"
    cmake --preset default -DVANTOR_GUI=ON >/dev/null
    cmake --build --preset default
)
station="$root/build/bin/vantor-station"

if [ -z "${DISPLAY:-}" ]; then
    # Xvfb picks a free display number and writes it once it takes clients.
    mkfifo "$runtime/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$runtime/display" \
        2>"$runtime/xvfb.log" &
    xvfb_pid=$!
    number=""
    read -r -t 30 number <"$runtime/display" || true
    if [ -z "$number" ]; then
        echo "Xvfb did not start:" >&2
        cat "$runtime/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=":$number"
    x11vnc -display "$DISPLAY" -localhost -rfbport 5900 -forever -shared -nopw \
        -quiet -o "$runtime/x11vnc.log" &
    vnc_pid=$!
    echo "station screen is $DISPLAY"
    echo "connect with a VNC viewer to 127.0.0.1:5900 (e.g. through ssh -L 5900:127.0.0.1:5900)"
fi

export QT_QPA_PLATFORM=xcb
# In the background so that a signal to this script reaches the cleanup at once.
"$station" "$@" &
station_pid=$!
status=0
wait "$station_pid" || status=$?
station_pid=""
exit "$status"
