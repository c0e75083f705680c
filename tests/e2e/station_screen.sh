# Shared by the end-to-end tests and the screenshot script; sourced, not run.
# A private Xvfb, where the station's controls are on its screen, and ways to touch the
# screen and to wait until it shows something. No window manager runs, so screen
# coordinates are the station window's coordinates.

here_screen=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
xvfb_pid=""
station_pid=""

# open_session DIR [GEOMETRY]: a private Xvfb on a free display, its runtime files in DIR,
# and the environment for the station's X11 platform. Returns 1 when Xvfb does not start.
open_session() {
    local dir=$1 geometry=${2:-1024x768x24} number=""
    mkfifo "$dir/display"
    # Xvfb chooses a free display and writes its number once it takes clients.
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
    xvfb_pid=$!
    read -r -t 30 number <"$dir/display" || true
    if [ -z "$number" ]; then
        echo "Xvfb did not start:"
        cat "$dir/xvfb.log"
        return 1
    fi
    export DISPLAY=":$number" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$dir/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # Under the sanitizer build, ignore what the X11 platform's system libraries keep.
    export LSAN_OPTIONS="suppressions=$here_screen/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

close_session() {
    [ -n "$station_pid" ] && kill "$station_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    station_pid=""
    xvfb_pid=""
}

# start_station BINARY DIR [OPTIONS…]: the station working in DIR, its output in DIR.log,
# until its window shows.
start_station() {
    local binary=$1 dir=$2
    shift 2
    (cd "$dir" && exec timeout 60 "$binary" --dir "$dir" "$@") >"$dir.log" 2>&1 &
    station_pid=$!
    if ! wait_for_station; then
        echo "the station window did not appear:"
        cat "$dir.log"
        return 1
    fi
}

# begin_run STATION [TOOL…]: the start of an end-to-end run. Skips it (exit 77) when Xvfb,
# xdotool, ImageMagick or another TOOL is missing; otherwise a work directory $work that goes
# when the run ends, a session, and the station started in $work/station.
begin_run() {
    local binary=$1 tool
    shift
    for tool in Xvfb xdotool import "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool not installed"; exit 77; }
    done
    binary=$(realpath "$binary")
    work=$(mktemp -d)
    trap 'close_session; rm -rf "$work"' EXIT
    open_session "$work"
    mkdir "$work/station"
    start_station "$binary" "$work/station"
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

touch_at() {
    xdotool mousemove "$1" "$2" click 1
}

# pixel X Y: the colour on the screen there, as #RRGGBB.
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1
}

# wait_for_pixel X Y COLOUR [is|not]: until the screen shows COLOUR there (or anything else,
# with "not"). Every frame of the station stops at a place that a pixel tells apart, so this
# waits for a state of the screen rather than for a time. Gives up after 30 seconds.
wait_for_pixel() {
    local x=$1 y=$2 colour=$3 mode=${4:-is} deadline=$((SECONDS + 30)) now
    while [ "$SECONDS" -lt "$deadline" ]; do
        now=$(pixel "$x" "$y")
        if { [ "$mode" = is ] && [ "$now" = "$colour" ]; } ||
            { [ "$mode" = not ] && [ -n "$now" ] && [ "$now" != "$colour" ]; }; then
            return 0
        fi
    done
    echo "the screen at $x,$y did not turn $mode $colour (last $now)"
    return 1
}

# Places on the screen. The work area's pages start at 2,59 (tab frame at 0,33, headers 26
# high); the control panel's group box at 2,482; the keyboard, once up, at 2,480.
mode_switch_recipes=(404 548) # iSL2 in Panel5 at 146,22 of the group box
mode_switch_oven=(740 548)    # iSL4
recipe_access=(698 171)       # dxfCB12 at 632,48 of the recipe page, 129 x 129
recipe_add=(902 391)          # dxfCB9 at 824,272, 153 x 121
recipe_choose=(698 355)       # dxfColorButton8 at 632,232, 129 x 129
start_button=(486 662)        # StartB at 320,128 of the group box, 329 x 105
oven_change_70=(321 378)      # Button2 at 8,232 of Panel10, which is at 264,40 of the group box
off_button=(910 662)          # OFFButton at 840,136 of the group box, 137 x 89
keyboard_enter=(786 632)      # Button51 at 744,112 of the keyboard, 81 x 81
editor_cancel=(946 408)       # dxfColorButton1 at 440,312 of the editor at 450,52, 113 x 89

# key_for DIGIT: the screen place of that digit's key (7 8 9 on top, 0 below 2).
key_for() {
    local d=$1
    if [ "$d" -eq 0 ]; then
        echo "930 720"
    else
        echo "$((2 + 848 + 56 * ((d - 1) % 3) + 24)) $((480 + 48 + 56 * (2 - (d - 1) / 3) + 24))"
    fi
}

# type_digits TEXT: touches the keys of each digit in turn.
type_digits() {
    local text=$1 i
    for ((i = 0; i < ${#text}; i++)); do
        # shellcheck disable=SC2046
        touch_at $(key_for "${text:i:1}")
    done
}

# Pixels that tell a frame has reached its place: each is on the frame only there.
keyboard_up=(32 485 '#008080')    # teal, 5 rows into the keyboard at top 480
keyboard_gone=(860 700 '#000080') # navy of OFFButton, under the keyboard while it is out
editor_in=(480 104 '#000000')     # left of the black name box, at left 450 only
recipe_page=(30 85 '#C0DCC0')     # the grid's title cell
editor_gone=(645 300 '#008080')   # teal of "ВЫБРАТЬ", under the editor while it is in
scale_filling=(730 262 '#808000') # the fifth segment of iWG (712,72 on the mimic) lit: over 60 kg

# oven_set_point_70 DIGITS: "РЕЖИМ ПЕЧИ", "ИЗМЕНИТЬ" under 70 %, the digits, ВВОД, and waits
# until the keyboard has slid away from the control panel.
oven_set_point_70() {
    touch_at "${mode_switch_oven[@]}"
    touch_at "${oven_change_70[@]}"
    wait_for_pixel "${keyboard_up[@]}"
    type_digits "$1"
    touch_at "${keyboard_enter[@]}"
    wait_for_pixel "${keyboard_gone[@]}"
}

# stored_set_point_70 DIR: the 70 % set point line of DIR/Vantor.ini, "70%=…", or nothing.
stored_set_point_70() {
    iconv -f CP1251 -t UTF-8 "$1/Vantor.ini" | tr -d '\r' | grep '^70%=' || true
}
