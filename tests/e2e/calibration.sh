#!/usr/bin/env bash
# End to end on a real X server, by touches alone: the calibration page over a Vantor.ini
# with calibration values of its own. "КАЛИБРОВКА" shows the stored reference value; the
# lock opened with 593, ">0<" lights its lamp, "ИЗМЕНИТЬ" and 450 change the reference value
# shown, "<+>" lights its lamp and closes the lock. After "ВЫКЛЮЧИТЬ" Vantor.ini still holds
# the stored zero weight, reference weight and reference value (the station keeps captures
# until it ends and never writes them), Дельта and ДельтаХ as read, and the next start shows
# the stored reference value again.
# Exit code 77 (skipped) when there is no Xvfb, xauth, xdotool, ImageMagick or iconv.
set -euo pipefail

# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
station_options=(--speed 20)
begin_session "${1:?usage: calibration.sh path/to/vantor-station}" iconv
iconv -f UTF-8 -t CP1251 >"$work/station/Vantor.ini" <<'INI'
[ВЕСЫ]
Вес нуля=7
Вес эталон=250
Эталон=280
Дельта=2
ДельтаХ=12
INI
run_station

# calibration_page: "КАЛИБРОВКА", until its lock shows, closed.
calibration_page() {
    touch_control iSL3
    wait_for_pixel "${calibration_lock_closed[@]}"
}

# iSSet's lit segments: 18 for 280, 15 for 450.
shows_280=("${reference_display[@]}" 4904 280)
shows_450=("${reference_display[@]}" 4019 450)

calibration_page
wait_for_lettering "${shows_280[@]}"
enter_value dxfColorButton1 593
wait_for_pixel "${calibration_lock_open[@]}"
touch_control dxfColorButton5
wait_for_pixel "${zero_taken[@]}"

wait_for_pixel "${keyboard_gone[@]}"
enter_value dxfColorButton7 450
wait_for_lettering "${shows_450[@]}"
wait_for_pixel "${keyboard_gone[@]}"
touch_control dxfColorButton6
wait_for_pixel "${reference_taken[@]}"
wait_for_pixel "${calibration_lock_closed[@]}"
expect_pixel "${zero_taken[@]}" "the zero lamp still lit"
touch_control OFFButton
station_ended "$work/station"

for line in 'Вес нуля=7' 'Вес эталон=250' 'Эталон=280' 'Дельта=2' 'ДельтаХ=12' 'PassW=593'; do
    if [ "$(setting "$work/station" "${line%%=*}")" != "$line" ]; then
        echo "expected $line in Vantor.ini after the calibration, found:"
        iconv -f CP1251 -t UTF-8 "$work/station/Vantor.ini"
        exit 1
    fi
done

run_station
calibration_page
wait_for_lettering "${shows_280[@]}"
echo "the calibration page took its values and left those of Vantor.ini as they were"
