#!/usr/bin/env bash
# Regenerates the screenshots in this directory from a build in build/: the station's
# window as it starts in an empty directory, and the instrument gallery. Runs both on a
# private Xvfb through the X11 platform, the way the panel runs.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin="$here/../../build/bin"
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
# Large enough that the gallery is not squeezed to fit the screen.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
number=""
read -r -t 30 number <"$work/display" || true
[ -n "$number" ] || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$work/station"

"$bin/vantor-station" --dir "$work/station" --screenshot "$here/main.png"
"$bin/vantor-gallery" --screenshot "$here/gallery.png"
echo "wrote $here/main.png and $here/gallery.png"
