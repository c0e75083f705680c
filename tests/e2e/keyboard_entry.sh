#!/usr/bin/env bash
# End to end on a real X server: a value typed on the on-screen keyboard reaches the
# settings file. "РЕЖИМ ПЕЧИ", then "ИЗМЕНИТЬ" under 70 %, 9 and 7 on the keyboard, ВВОД,
# and after "ВЫКЛЮЧИТЬ" Vantor.ini holds 97 as the oven set point of 70 %.
# Exit code 77 (skipped) when there is no Xvfb, xauth, xdotool or ImageMagick.
set -euo pipefail

# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
begin_run "${1:?usage: keyboard_entry.sh path/to/vantor-station}" iconv

# The keyboard slides down over the control panel; OFF can be touched once it is gone.
oven_set_point_70 97
touch_control OFFButton
station_ended "$work/station"

setting=$(setting "$work/station" 70%)
if [ "$setting" != "70%=97" ]; then
    echo "expected 70%=97 in Vantor.ini, found '${setting}'"
    iconv -f CP1251 -t UTF-8 "$work/station/Vantor.ini"
    exit 1
fi
echo "97 typed on the keyboard is the stored set point of 70 %"
