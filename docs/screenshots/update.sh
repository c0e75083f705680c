#!/usr/bin/env bash
# Regenerates the screenshots in this directory from a build in build/, on a private Xvfb
# through the X11 platform, the way the panel runs, by touches at the places of
# tests/e2e/screen_places.txt:
#   main.png         the mimic during a run of a sample recipe
#   recipes.png      the recipe page over a few sample recipes
#   keyboard.png     the on-screen keyboard asking for the recipe password
#   editor.png       the recipe editor slid in for a new recipe
#   warning.png      the editor's warning: a recipe over 450 kg
#   calibration.png  the calibration page, its lock open and the zero weight taken
#   oven.png         the oven page with the conveyor speed set points
#   control.png      the manual control page, the feeder of bin 1 switched on by hand
#   resume.png       the offer to continue the run that the last shutdown interrupted
#   fault.png        the mimic with the feeder of bin 1 shown faulty after the run went on
#   gallery.png      every instrument in every state
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin="$here/../../build/bin"
# shellcheck source=SCRIPTDIR/../../tests/e2e/station_screen.sh
source "$here/../../tests/e2e/station_screen.sh"

work=$(mktemp -d)
trap 'close_session; rm -rf "$work"' EXIT
# Large enough that the gallery is not squeezed to fit the screen.
open_session "$work" 1600x1200x24

mkdir "$work/sample"
"$bin/vantor-gallery" --screenshot "$here/gallery.png"

# A first start makes the recipe file with the station's own table; the samples go into it.
"$bin/vantor-station" --dir "$work/sample" --screenshot "$work/first.png"
sqlite3 "$work/sample/Recepts.edb" <<'SQL'
-- NAME, BUN1..4, W1..4, ADD, MIX, TIME, UNLD, TUNLD
INSERT INTO Recepts VALUES ('ЗАТИРКА СЕРАЯ', 1, 1, 0, 0, 120, 80, 0, 0, 1, 1, 60, 1, 20);
INSERT INTO Recepts VALUES ('КЛЕЙ ПЛИТОЧНЫЙ', 1, 1, 1, 0, 150, 100, 50, 0, 1, 1, 90, 1, 20);
INSERT INTO Recepts VALUES ('НАЛИВНОЙ ПОЛ', 1, 0, 1, 1, 200, 0, 100, 50, 0, 1, 120, 1, 30);
INSERT INTO Recepts VALUES ('ШПАТЛЕВКА', 0, 1, 0, 1, 0, 180, 0, 60, 1, 1, 45, 1, 15);
INSERT INTO Recepts VALUES ('ШТУКАТУРКА ГИПС', 1, 1, 0, 1, 220, 90, 0, 40, 0, 1, 75, 1, 25);
SQL
# Four times real time, so that the first bin doses within a second or two.
start_station "$bin/vantor-station" "$work/sample" --speed 4
shoot() {
    import -window root -crop 1016x760+0+0 +repage "$here/$1"
}

# wait_for_still X Y WIDTH HEIGHT: until two looks at the rectangle a moment apart match, so
# that what moved there, flow marks or a fan, has stopped.
wait_for_still() {
    local crop="$3x$4+$1+$2" before now="" deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ]; do
        before=$now
        now=$(import -window root -crop "$crop" -depth 8 rgb:- | md5sum)
        [ "$now" = "$before" ] && return 0
        sleep 0.3
    done
    echo "the screen at $1,$2 kept moving"
    return 1
}

touch_control iSL2
wait_for_pixel "${recipe_page[@]}"
shoot recipes.png

touch_control dxfCB12
wait_for_pixel "${keyboard_up[@]}"
type_text 593
shoot keyboard.png

touch_control Form2.Button51
wait_for_pixel "${keyboard_gone[@]}"
touch_control dxfCB9
wait_for_pixel "${editor_in[@]}"
shoot editor.png

# 500 kg in bin 1 is over the limit: "ЗАПИСАТЬ" brings up the warning.
enter_value Form3.iB1 500
touch_control Form3.dxfColorButton2
wait_for_pixel "${warning_up[@]}"
shoot warning.png
touch_control Form4.dxfColorButton1
touch_control Form3.dxfColorButton1
wait_for_pixel "${editor_gone[@]}"

touch_control iSL3
wait_for_pixel "${calibration_lock_closed[@]}"
enter_value dxfColorButton1 593
wait_for_pixel "${calibration_lock_open[@]}"
touch_control dxfColorButton5
wait_for_pixel "${zero_taken[@]}"
wait_for_pixel "${keyboard_gone[@]}"
shoot calibration.png

touch_control iSL4
wait_for_pixel "${oven_page[@]}"
shoot oven.png

# The feeder of bin 1 on by hand until the scale shows a weight, then off again.
touch_control iSL5
wait_for_pixel "${control_page[@]}"
touch_control iSRB1
wait_for_lettering "${scale_display[@]}" "$(colour_count "${scale_display[@]}")" 0 not
shoot control.png
touch_control iSRB1

# Three batches of the first recipe.
touch_control iSL2
wait_for_pixel "${recipe_page[@]}"
touch_control dxfColorButton8
wait_for_pixel "${mimic_page[@]}"
enter_value StartB 3
wait_for_pixel "${scale_filling[@]}"
shoot main.png

# Paused while bin 1 doses, switched off: the next start offers the run. A fault reaches
# the station only with an interrupted run, from its settings file: the feeder of bin 1
# (bit 2 of А2) with the air present (bit 8).
touch_control StartB
wait_for_pixel "${start_green[@]}"
wait_for_pixel "${keyboard_gone[@]}"
touch_control OFFButton
station_ended "$work/sample"
iconv -f CP1251 -t UTF-8 "$work/sample/Vantor.ini" | sed 's/^А2=.*/А2=260\r/' |
    iconv -f UTF-8 -t CP1251 >"$work/sample/Vantor.new"
mv "$work/sample/Vantor.new" "$work/sample/Vantor.ini"
start_station "$bin/vantor-station" "$work/sample" --speed 4
wait_for_pixel "${offer_up[@]}"
shoot resume.png
touch_control Form5.dxfColorButton1
wait_for_pixel "${bin1_feeder_faulty[@]}"
# The fault stops the run; the shot waits until the feeder's flow marks have gone too.
wait_for_pixel "${start_green[@]}"
wait_for_still 578 155 121 25
shoot fault.png
echo "wrote the screenshots in $here"
