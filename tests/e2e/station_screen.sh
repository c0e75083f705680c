# shellcheck shell=bash disable=SC2034 # the places and pixels are for the scripts that source it
# Shared by the end-to-end tests and the screenshot script; sourced, not run.
# A private Xvfb, the station on it, touches on its controls by name at the places of
# screen_places.txt, and ways to wait until the screen shows something. No window manager
# runs, so screen coordinates are the station window's coordinates.

here_screen=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/private_screen.sh
source "$here_screen/../../scripts/private_screen.sh"
station_pid=""
# Options for each start of the station by run_station.
station_options=()

# open_session DIR [GEOMETRY]: a private Xvfb on a free display, its runtime files in DIR,
# and the environment for the station's X11 platform. Returns 1 when Xvfb does not start.
open_session() {
    local dir=$1
    start_private_screen "$dir" "${2:-1024x768x24}" || return 1
    export DISPLAY=$private_screen XAUTHORITY="$dir/xauthority" QT_QPA_PLATFORM=xcb \
        XDG_RUNTIME_DIR="$dir/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # Under the sanitizer build, ignore what the X11 platform's system libraries keep.
    export LSAN_OPTIONS="suppressions=$here_screen/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

# end_browser_and_work PID: Chromium ended, the session closed and the work directory
# removed; Chromium's helper processes can still write into its profile for a moment after
# it is gone, so the removal is tried again.
end_browser_and_work() {
    if [ -n "${1:-}" ]; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
    close_session
    for _ in 1 2 3 4 5 6; do
        rm -rf "$work" 2>/dev/null && return 0
        sleep 0.5
    done
    rm -rf "$work"
}

# find_browser: Chromium's path in $browser, or the test skipped (exit 77) without one.
find_browser() {
    local candidate
    browser=""
    for candidate in chromium chromium-browser google-chrome; do
        if command -v "$candidate" >/dev/null; then
            browser=$(command -v "$candidate")
            return 0
        fi
    done
    echo "no Chromium found (chromium, chromium-browser or google-chrome): the browser test is skipped"
    exit 77
}

# start_browser: a headless Chromium with a fresh profile in $work, its DevTools port in
# $devtools_port and its pid in $browser_pid; returns 1, with its output, if it does not start.
start_browser() {
    local profile deadline=$((SECONDS + 30))
    profile=$(mktemp -d "$work/chromium-XXXXXX")
    "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --user-data-dir="$profile" --remote-debugging-port=0 --window-size=1280,900 about:blank \
        2>"$work/browser.log" &
    browser_pid=$!
    until devtools_port=$(grep -o -m1 'DevTools listening on ws://127\.0\.0\.1:[0-9]*' "$work/browser.log"); do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "Chromium did not start: $(cat "$work/browser.log")"
            return 1
        fi
        sleep 0.1
    done
    devtools_port=${devtools_port##*:}
}

# fail MESSAGE: the test fails, with the station's log and the browser's steps when kept. A
# test with its own way of failing defines fail after sourcing this.
fail() {
    echo "$1"
    echo "--- the station's log:"
    cat "$dir.log" || true
    [ ! -f "$work/driver.log" ] || { echo "--- the browser's steps:" && cat "$work/driver.log"; }
    exit 1
}

# console_url: the console's address with its token, as the station printed it; fails after 30 s.
console_url() {
    local deadline=$((SECONDS + 30))
    until url=$(grep -o -m1 'http://127\.0\.0\.1:[0-9]*/?token=[0-9a-f]*' "$dir.log"); do
        [ "$SECONDS" -lt "$deadline" ] || fail "the station printed no console address"
        sleep 0.1
    done
}

close_session() {
    [ -n "$station_pid" ] && kill "$station_pid" 2>/dev/null || true
    [ -n "$private_screen_pid" ] && kill "$private_screen_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    station_pid=""
    private_screen_pid=""
}

# start_station BINARY DIR [OPTIONS…]: the station working in DIR, its output in DIR.log,
# until its window shows. It is ended if it still runs after two minutes.
start_station() {
    local binary=$1 dir=$2
    shift 2
    (cd "$dir" && exec timeout 120 "$binary" --dir "$dir" "$@") >"$dir.log" 2>&1 &
    station_pid=$!
    if ! wait_for_station; then
        echo "the station window did not appear:"
        cat "$dir.log"
        return 1
    fi
}

# begin_session STATION [TOOL…]: the start of an end-to-end run. Skips it (exit 77) when
# Xvfb, xauth, xdotool, ImageMagick or another TOOL is missing; otherwise a work directory
# $work that goes when the run ends, a session, and an empty $work/station for the station.
# write_concrete_recipe FILE: a recipe table holding one recipe, БЕТОН: 40 kg from bin 1 and
# 20 kg from bin 3, mixed 5 s, unloaded 2 s (needs sqlite3).
write_concrete_recipe() {
    sqlite3 "$1" <<'SQL'
CREATE TABLE Recepts ("NAME" TEXT, "BUN1" INTEGER, "BUN2" INTEGER, "BUN3" INTEGER,
  "BUN4" INTEGER, "W1" INTEGER, "W2" INTEGER, "W3" INTEGER, "W4" INTEGER, "ADD" INTEGER,
  "MIX" INTEGER, "TIME" INTEGER, "UNLD" INTEGER, "TUNLD" INTEGER);
CREATE UNIQUE INDEX PriKey ON Recepts("NAME");
-- NAME, BUN1..4, W1..4, ADD, MIX, TIME, UNLD, TUNLD
INSERT INTO Recepts VALUES ('БЕТОН', 1, 0, 1, 0, 40, 0, 20, 0, 0, 1, 5, 1, 2);
SQL
}

begin_session() {
    local binary=$1 tool
    shift
    for tool in Xvfb xauth xdotool import "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool not installed"; exit 77; }
    done
    station_binary=$(realpath "$binary")
    work=$(mktemp -d)
    trap 'close_session; rm -rf "$work"' EXIT
    open_session "$work"
    mkdir "$work/station"
}

# run_station: the station started in $work/station with the options in station_options,
# after begin_session and after each time it has ended.
run_station() {
    start_station "$station_binary" "$work/station" "${station_options[@]}"
}

# begin_run STATION [TOOL…]: begin_session, and the station started.
begin_run() {
    begin_session "$@"
    run_station
}

# station_ended DIR: waits for the station to end and says whether it ended well.
station_ended() {
    local status=0
    wait "$station_pid" || status=$?
    station_pid=""
    if [ "$status" -ne 0 ]; then
        echo "the station exited with $status (124: still running)"
        cat "$1.log"
        return 1
    fi
}

# wait_for_station: until the station's window is on the screen.
wait_for_station() {
    timeout 30 xdotool search --sync --onlyvisible --name '^Vantor$' >/dev/null
}

# The screen places by control name, from screen_places.txt.
declare -gA place=()
while read -r name x y _; do
    case $name in '' | '#'*) continue ;; esac
    place[$name]="$x $y"
done <"$here_screen/screen_places.txt"

# touch_control NAME: a touch at the centre of that control.
touch_control() {
    local at=${place[$1]:-}
    if [ -z "$at" ]; then
        echo "no screen place for $1 in screen_places.txt" >&2
        return 1
    fi
    xdotool mousemove "${at% *}" "${at#* }" click 1
}

# The keyboard's key for each character it types, row by row: Button11 types Й.
declare -gA key_of=([0]=Button10 [' ']=Button50)
add_keys() {
    local number=$1 character
    shift
    for character; do
        key_of[$character]=Button$number
        number=$((number + 1))
    done
}
add_keys 11 Й Ц У К Е Н Г Ш Щ З Х Ъ
add_keys 24 Ф Ы В А П Р О Л Д Ж Э
add_keys 35 Я Ч С М И Т Ь Б Ю . №
add_keys 1 1 2 3 4 5 6 7 8 9

# type_text TEXT: touches the keyboard's key of each character in turn.
type_text() {
    local character
    while IFS= read -r character; do
        if [ -z "${key_of[$character]:-}" ]; then
            echo "the keyboard has no key for '$character'" >&2
            return 1
        fi
        touch_control "Form2.${key_of[$character]}"
    done < <(printf '%s' "$1" | LC_ALL=C.UTF-8 grep -o .)
}

# pixel X Y: the colour on the screen there, as #RRGGBB.
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1
}

# wait_for_pixel X Y COLOUR [is|not]: until the screen shows COLOUR there (or anything else,
# with "not"). Every frame of the station stops at a place that a pixel tells apart, so this
# waits for a state of the screen rather than for a time. Gives up after a minute.
wait_for_pixel() {
    local x=$1 y=$2 colour=$3 mode=${4:-is} deadline=$((SECONDS + 60)) now
    while [ "$SECONDS" -lt "$deadline" ]; do
        now=$(pixel "$x" "$y")
        if { [ "$mode" = is ] && [ "$now" = "$colour" ]; } ||
            { [ "$mode" = not ] && [ -n "$now" ] && [ "$now" != "$colour" ]; }; then
            return 0
        fi
        sleep 0.05
    done
    echo "the screen at $x,$y did not turn $mode $colour (last $now)"
    return 1
}

# expect_pixel X Y COLOUR WHAT: the screen shows COLOUR there now, or the test fails
# saying WHAT was expected.
expect_pixel() {
    local now
    now=$(pixel "$1" "$2")
    if [ "$now" != "$3" ]; then
        echo "expected $4: $3 at $1,$2, found $now"
        return 1
    fi
}

# Pixels that tell a state of the screen: each shows its colour only in that state.
keyboard_up=(32 485 '#008080')    # teal, 5 rows into the keyboard at top 480
keyboard_gone=(860 700 '#000080') # navy of OFFButton, under the keyboard while it is out
editor_in=(480 104 '#000000')     # left of the black name box, at left 450 only
editor_gone=(645 300 '#008080')   # teal of "ВЫБРАТЬ", under the editor while it is in
recipe_page=(30 85 '#C0DCC0')     # the grid's title cell
scale_filling=(730 262 '#808000') # the fifth segment of iWG (712,72 on the mimic) lit: over 60 kg
mimic_page=(30 85 '#008080')      # teal of the mimic where the recipe grid's title is
start_green=(345 630 '#008000')   # StartB beside its caption: "СТАРТ", no run or paused
start_red=(345 630 '#FF0000')     # "СТОП": producing
recipe_lock_open=(650 120 '#008000') # dxfCB12 beside its caption
recipe_lock_closed=(650 120 '#FF0000')
hatch_closed=(786 355 '#76FF76')  # iLLMIX lit: the hatch is closed
hatch_open=(786 355 '#004C00')
offer_up=(243 377 '#008000')      # "ПРОДОЛЖИТЬ" of the resume offer, on silver without it
calibration_lock_open=(440 210 '#008000') # dxfColorButton1 beside its caption
calibration_lock_closed=(440 210 '#FF0000')
zero_taken=(102 175 '#76FF76')    # iLRWNull lit
reference_taken=(102 375 '#76FF76') # iLRWEtal lit
oven_page=(600 280 '#000000')     # iTemp3, black on the oven page only
control_page=(450 110 '#000000')  # iSGH, black on the control page only
warning_up=(470 100 '#FF0000')    # the warning's red area, on the editor's silver
bin1_feeder_faulty=(600 167 '#F45D5D') # the tube of iP1 red

# colour_count X Y WIDTH HEIGHT COLOUR: how many pixels of that rectangle show COLOUR.
colour_count() {
    import -window root -crop "$3x$4+$1+$2" -depth 8 txt:- 2>/dev/null | grep -c "$5" || true
}

# wait_for_lettering X Y WIDTH HEIGHT COLOUR COUNT TEXT [is|not]: until the rectangle, a
# text panel or a display, shows TEXT (or, with "not", shows anything else), told by the
# number of its pixels in the lettering's colour: COUNT, as measured once with the fonts that
# install-deps.sh installs. The texts that one panel shows differ in that number. Gives up
# after a minute.
wait_for_lettering() {
    local deadline=$((SECONDS + 60)) now mode=${8:-is}
    while [ "$SECONDS" -lt "$deadline" ]; do
        now=$(colour_count "$1" "$2" "$3" "$4" "$5")
        if { [ "$mode" = is ] && [ "$now" = "$6" ]; } ||
            { [ "$mode" = not ] && [ "$now" != "$6" ]; }; then
            return 0
        fi
        sleep 0.05
    done
    echo "the panel at $1,$2 did not turn $mode '$7' ($6 pixels of $5; last $now)"
    return 1
}

# Panel22, the mixer's step text, lime on black.
mixer_text=(368 419 205 33 '#00FF00')
mixer_asks_additive=("${mixer_text[@]}" 395 'ДОБАВКА!')
mixer_asks_hatch_closed=("${mixer_text[@]}" 530 'ЗАКРОЙТЕ ЛЮК!')
# The keyboard's prompt, white, ending at the entry field.
keyboard_prompt=(10 488 409 28 '#FFFFFF')
prompt_password=("${keyboard_prompt[@]}" 735 'ВВЕДИТЕ ПАРОЛЬ!')
prompt_new_password=("${keyboard_prompt[@]}" 1033 'ВВЕДИТЕ НОВЫЙ ПАРОЛЬ!')
# The recipe that the resume offer names, LName: maroon, shadowed in yellow.
offer_recipe=(257 295 513 57 '#800000')
# Seven-segment displays, lime segments: iSSW1 (bin 1), iSGH and iSSet (the reference value).
bin1_display=(610 123 52 28 '#00FF00')
scale_display=(437 101 234 82 '#00FF00') # iSGH, the weight on the control page
reference_display=(690 139 228 100 '#00FF00')

# enter_value CONTROL TEXT: a touch that asks for a value, the value typed, "ВВОД", and the
# keyboard on its way down again, so that the next keyboard is not mistaken for this one.
enter_value() {
    touch_control "$1"
    wait_for_pixel "${keyboard_up[@]}"
    type_text "$2"
    touch_control Form2.Button51
    wait_for_pixel "${keyboard_up[@]}" not
}

# oven_set_point_70 DIGITS: "РЕЖИМ ПЕЧИ", "ИЗМЕНИТЬ" under 70 %, the digits, ВВОД, and waits
# until the keyboard has slid away from the control panel.
oven_set_point_70() {
    touch_control iSL4
    enter_value Button2 "$1"
    wait_for_pixel "${keyboard_gone[@]}"
}

# setting DIR KEY: the lines KEY=… of DIR/Vantor.ini, in UTF-8, or nothing.
setting() {
    iconv -f CP1251 -t UTF-8 "$1/Vantor.ini" | tr -d '\r' | grep "^$2=" || true
}
