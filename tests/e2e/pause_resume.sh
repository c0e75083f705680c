#!/usr/bin/env bash
# End to end on a real X server, by touches alone: a run paused and the station switched
# off, then continued after the next start. A recipe БЕТОН (bins 1 and 3 at 40 and 20 kg,
# mixing 5 s, unloading 2 s) chosen, "СТАРТ" with 2 batches, "СТОП" once bin 1 is being
# weighed, "ВЫКЛЮЧИТЬ": Vantor.ini holds the run. The next start offers it by the recipe's
# name; "ПРОДОЛЖИТЬ" carries it on to its end, "СТАРТ" green, and Vantor.ini holds no run
# any more.
# Exit code 77 (skipped) when there is no Xvfb, xauth, xdotool, ImageMagick or sqlite3.
set -euo pipefail

# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
# Ten times real time: the first batch is weighed for seconds, time enough to stop within it.
station_options=(--speed 10)
begin_session "${1:?usage: pause_resume.sh path/to/vantor-station}" sqlite3 iconv
write_concrete_recipe "$work/station/Recepts.edb"
run_station

# expect_setting LINE…: each line is in Vantor.ini.
expect_setting() {
    local ini line
    ini=$(iconv -f CP1251 -t UTF-8 "$work/station/Vantor.ini" | tr -d '\r')
    for line; do
        if ! grep -qxF -- "$line" <<<"$ini"; then
            echo "Vantor.ini lacks the line $line:"
            echo "$ini"
            exit 1
        fi
    done
}

touch_control iSL2
wait_for_pixel "${recipe_page[@]}"
touch_control dxfColorButton8
wait_for_pixel "${mimic_page[@]}"
empty_bin=$(colour_count "${bin1_display[@]}")
enter_value StartB 2
wait_for_pixel "${start_red[@]}"
# Bin 1's display leaves 0 once its feeder runs.
wait_for_lettering "${bin1_display[@]}" "$empty_bin" 0 not
touch_control StartB
wait_for_pixel "${start_green[@]}"
wait_for_pixel "${keyboard_gone[@]}"
touch_control OFFButton
station_ended "$work/station"
expect_setting 'Работа=1' 'Рецепт=БЕТОН' 'СДозатор=1'

run_station
wait_for_pixel "${offer_up[@]}"
wait_for_lettering "${offer_recipe[@]}" 1295 БЕТОН
touch_control Form5.dxfColorButton1
wait_for_pixel "${start_red[@]}"
wait_for_pixel "${start_green[@]}"
wait_for_pixel "${keyboard_gone[@]}"
touch_control OFFButton
station_ended "$work/station"
expect_setting 'Работа=0' 'Рецепт=БЕТОН'
echo "a run paused and switched off was continued after the next start and ended"
