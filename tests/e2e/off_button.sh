#!/usr/bin/env bash
# End to end on a real X server: the station starts in an empty directory, a click on
# "ВЫКЛЮЧИТЬ" at its place on the screen ends it, and the shutdown has written Vantor.ini.
# Exit code 77 (skipped) when there is no Xvfb, xauth, xdotool or ImageMagick.
set -euo pipefail

# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
begin_run "${1:?usage: off_button.sh path/to/vantor-station}"

touch_control OFFButton
station_ended "$work/station"
if [ ! -s "$work/station/Vantor.ini" ]; then
    echo "Vantor.ini was not written"
    exit 1
fi
echo "station ended by the OFF button; Vantor.ini written"
