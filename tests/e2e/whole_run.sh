#!/usr/bin/env bash
# End to end on a real X server, by touches alone: a recipe entered in the editor and a run of
# two batches of it. "БАЗА РЕЦЕПТОВ", the lock opened with 593, "ДОБАВИТЬ": the name СМЕСЬ,
# bin 1 at 40 kg, bin 3 at 20 kg, the additive, mixing 5 s and unloading 2 s, "ЗАПИСАТЬ";
# "ВЫБРАТЬ", "СТАРТ" and 2 batches; the hatch opened and closed each time the mixer asks for
# the additive; "СТАРТ" green again at the end of the run, then "ВЫКЛЮЧИТЬ". Recepts.edb
# holds the recipe as entered, and Vantor.ini holds no run to resume. With vantor-sim and
# the scenario of the same touches, both files are also what that scenario leaves.
#   whole_run.sh path/to/vantor-station [path/to/vantor-sim SCENARIO.vsim]
# Exit code 77 (skipped) when there is no Xvfb, xauth, xdotool, ImageMagick or sqlite3.
set -euo pipefail

# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
station_options=(--speed 20)
begin_run "${1:?usage: whole_run.sh path/to/vantor-station [path/to/vantor-sim SCENARIO]}" \
    sqlite3 iconv
sim=${2:+$(realpath "$2")}
scenario=${3:+$(realpath "$3")}

touch_control iSL2
wait_for_pixel "${recipe_page[@]}"
enter_value dxfCB12 593
wait_for_pixel "${recipe_lock_open[@]}"

touch_control dxfCB9
wait_for_pixel "${editor_in[@]}"
enter_value Form3.Panel2 СМЕСЬ
enter_value Form3.iB1 40
enter_value Form3.iB3 20
touch_control Form3.iADD
enter_value Form3.iMIX 5
enter_value Form3.iUNLD 2
touch_control Form3.dxfColorButton2
wait_for_pixel "${editor_gone[@]}"

touch_control dxfColorButton8
wait_for_pixel "${mimic_page[@]}"
enter_value StartB 2
wait_for_pixel "${start_red[@]}"

for batch in 1 2; do
    echo "batch $batch: the mixer asks for the additive"
    wait_for_lettering "${mixer_asks_additive[@]}"
    touch_control Button1
    wait_for_pixel "${hatch_open[@]}"
    wait_for_lettering "${mixer_asks_hatch_closed[@]}"
    touch_control Button9
    wait_for_pixel "${hatch_closed[@]}"
done
wait_for_pixel "${start_green[@]}"
touch_control OFFButton
station_ended "$work/station"

cd "$work/station"
recipes=$(sqlite3 -separator ' ' Recepts.edb \
    'SELECT NAME, BUN1, BUN2, BUN3, BUN4, W1, W2, W3, W4, "ADD", MIX, TIME, UNLD, TUNLD FROM Recepts')
# NAME, bins 1-4, their weights, additive, mixing and its seconds, unloading and its seconds.
if [ "$recipes" != "СМЕСЬ 1 0 1 0 40 0 20 0 1 1 5 1 2" ]; then
    echo "Recepts.edb holds, instead of the recipe entered:"
    echo "$recipes"
    exit 1
fi

ini=$(iconv -f CP1251 -t UTF-8 Vantor.ini | tr -d '\r')
for line in 'Работа=0' 'Рецепт=СМЕСЬ' 'СДозатор=0' 'СМиксер=0' 'Pass=593'; do
    if ! grep -qxF -- "$line" <<<"$ini"; then
        echo "Vantor.ini lacks the line $line after the run:"
        echo "$ini"
        exit 1
    fi
done
if [ -n "$sim" ]; then
    mkdir "$work/sim"
    "$sim" --dir "$work/sim" "$scenario" >"$work/sim.out" ||
        { echo "vantor-sim failed on $scenario:"; cat "$work/sim.out"; exit 1; }
    if ! cmp -s Vantor.ini "$work/sim/Vantor.ini"; then
        echo "Vantor.ini differs from the one vantor-sim leaves after the same touches:"
        diff <(iconv -f CP1251 -t UTF-8 "$work/sim/Vantor.ini") <(echo "$ini") || true
        exit 1
    fi
    if [ "$(sqlite3 Recepts.edb .dump)" != "$(sqlite3 "$work/sim/Recepts.edb" .dump)" ]; then
        echo "Recepts.edb differs from the one vantor-sim leaves after the same touches"
        exit 1
    fi
fi
echo "the recipe entered on the panel is stored, and its run of two batches ended"
