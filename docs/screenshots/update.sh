#!/usr/bin/env bash
# Regenerates the screenshots in this directory from a build in build/, on a private Xvfb
# through the X11 platform, the way the panel runs:
#   main.png      the mimic during a run of a sample recipe
#   recipes.png   the recipe page over a few sample recipes
#   keyboard.png  the on-screen keyboard asking for the recipe password
#   editor.png    the recipe editor slid in for a new recipe
#   gallery.png   every instrument in every state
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

# Leave the editor, choose the first recipe and run three batches of it.
touch_control Form3.dxfColorButton1
wait_for_pixel "${editor_gone[@]}"
touch_control dxfColorButton8
touch_control StartB
wait_for_pixel "${keyboard_up[@]}"
type_text 3
touch_control Form2.Button51
wait_for_pixel "${scale_filling[@]}"
shoot main.png
echo "wrote main.png, recipes.png, keyboard.png, editor.png and gallery.png in $here"
