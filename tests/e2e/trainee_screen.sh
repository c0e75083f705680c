#!/usr/bin/env bash
# End to end: the trainee's screen in the trainer's console. The station runs under Xvfb
# with its console; a headless Chromium opens the console's "Trainee's screen" tab. Each
# check compares the picture in the page with the X screen itself, cell by cell (63 x 47
# cells of 16 x 16 pixels from the window's corner, each cell's mean colour): the error box of a settings file saved
# in UTF-8, up at the start; the recipe page after a touch on the real window, within a
# second; the keyboard sliding in. Then the tab is left: the page asks for no picture more.
#   trainee_screen.sh path/to/vantor-station path/to/cdp-driver
# Exit code 77 (skipped) when there is no Chromium, Xvfb, xauth, xdotool or ImageMagick.
set -euo pipefail

# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
find_browser
usage="usage: trainee_screen.sh path/to/vantor-station path/to/cdp-driver"
begin_session "${1:?$usage}" sqlite3 convert od
driver=$(realpath "${2:?$usage}")
dir=$work/station
browser_pid=""
trap 'end_browser_and_work "$browser_pid"' EXIT

write_concrete_recipe "$dir/Recepts.edb"
# Read, and an error box says so: the station writes its settings in Windows-1251.
printf '[ВЕСЫ]\nPassW=593\n' >"$dir/Vantor.ini"
station_options=(--console 127.0.0.1:0)
run_station
console_url
start_browser || fail "no browser"

# steps FILE-OF-STEPS: the steps run by the driver against the open page.
steps() {
    "$driver" "$devtools_port" >>"$work/driver.log" 2>&1
}

# The window's size, and the mean colour of each 16 x 16 cell of the picture in the page,
# red, green and blue.
width=1016
height=760
cells="(img) => { const c = document.createElement('canvas'); c.width = img.naturalWidth;
  c.height = img.naturalHeight; const g = c.getContext('2d'); g.drawImage(img, 0, 0);
  const d = g.getImageData(0, 0, c.width, c.height).data, out = [];
  for (let cy = 0; cy < 47; ++cy) for (let cx = 0; cx < 63; ++cx) { const s = [0, 0, 0];
    for (let y = cy * 16; y < cy * 16 + 16; ++y) for (let x = cx * 16; x < cx * 16 + 16; ++x)
      for (let k = 0; k < 3; ++k) s[k] += d[(y * c.width + x) * 4 + k];
    for (let k = 0; k < 3; ++k) out.push(Math.round(s[k] / 256)); }
  return out; }"
cells=$(tr '\n' ' ' <<<"$cells")
# How many cells of the page's picture differ from the screen's by more than a little; the
# picture may be up to half a second older than the screen, and the clock moves.
apart="(screen) => { const img = document.getElementById('screen-picture');
  if (!img.complete || img.naturalWidth !== $width) return 2961; const p = ($cells)(img);
  if (screen.length !== p.length) throw new Error('the screen has ' + screen.length + ' values');
  let n = 0; for (let i = 0; i < p.length; i += 3)
    if (Math.abs(p[i] - screen[i]) + Math.abs(p[i + 1] - screen[i + 1]) + Math.abs(p[i + 2] - screen[i + 2]) > 24) ++n;
  return n; }"
apart=$(tr '\n' ' ' <<<"$apart")

# screen_cells: the X screen's cells as a JavaScript array; ImageMagick's -scale takes the
# mean of each cell, as the page does.
screen_cells() {
    printf '[%s]' "$(import -window root png:- |
        convert png:- -crop 1008x752+0+0 +repage -scale 63x47! -depth 8 rgb:- | od -An -v -tu1 |
        tr -s ' \n' ',,' | sed 's/^,//; s/,$//')"
}

# shows WHAT SECONDS: within SECONDS, the page's picture is the screen as it is now.
shows() {
    local screen
    screen=$(screen_cells)
    printf 'wait %s (%s)(%s) <= 40\n' "$2" "$apart" "$screen" | steps ||
        fail "the console's picture did not show $1 within $2 s"
}

printf '%s\n' "open $url" "eval performance.setResourceTimingBufferSize(100000)" "wait 20 document.getElementById('link').classList.contains('link-up')" \
    "eval Console.tab('screen')" \
    "wait 10 document.getElementById('screen-picture').naturalWidth === $width" \
    "wait 1 document.getElementById('screen-picture').naturalHeight === $height" | steps ||
    fail "the console's tab of the trainee's screen did not show a picture"
shows "the error box up at the start" 5

# The error box's OK, at the foot of its frame in the window's middle.
xdotool mousemove 512 438 click 1
wait_for_pixel "${mimic_page[@]}" || fail "the error box did not go"
touch_control iSL2
wait_for_pixel "${recipe_page[@]}" || fail "the recipe page did not come"
shows "the recipe page after a touch on the window" 1

touch_control dxfCB12
wait_for_pixel "${keyboard_up[@]}" || fail "the keyboard did not come up"
shows "the keyboard" 1

# Another tab, and no picture is asked for any more (once the one under way has come).
asked="performance.getEntriesByType('resource').filter((e) => e.name.includes('/panel.png')).length"
printf '%s\n' "eval Console.tab('plant')" | steps
sleep 1
printf '%s\n' "eval window.asked = $asked" | steps
sleep 2
printf '%s\n' "wait 1 $asked === window.asked && window.asked > 3" | steps ||
    fail "the page went on asking for the panel's picture on another tab"
cat "$work/driver.log"
