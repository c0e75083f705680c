#!/usr/bin/env bash
# Builds the benchmarks and measures the panel against its budgets: the core's figures with
# station_bench, a recorded session by its length with backtrack_bench, the running panel
# with panel_bench and, for scale, a bare Qt window with
# bare_window_bench, both on a private Xvfb. Prints the machine and one table: figure,
# value, the bare window's value where there is one, budget, and "ok" or "over". Every
# program's own output goes to a details file, whose path is printed at the end.
#
#   scripts/bench.sh [--seconds N] [--repeat K] [--no-build]
#
#   --seconds N   length of each idle measurement (default 10)
#   --repeat K    openings of the recipe page and first frames measured (default 5)
#   --no-build    use the programs already built in build-bench
#
# docs/performance.md says what each figure means. Measurements taken while other work
# runs on the machine are noisy; the load is printed with the machine.
set -euo pipefail

fail() {
    echo "bench.sh: $*" >&2
    exit 1
}

seconds=10
repeat=5
build=1
while [ $# -gt 0 ]; do
    case $1 in
    --seconds)
        [ $# -ge 2 ] || fail "--seconds needs a number"
        seconds=$2
        shift
        ;;
    --repeat)
        [ $# -ge 2 ] || fail "--repeat needs a number"
        repeat=$2
        shift
        ;;
    --no-build) build="" ;;
    -h | --help)
        sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *) fail "unknown option $1 (see --help)" ;;
    esac
    shift
done
if ! [[ $seconds =~ ^[0-9]+(\.[0-9]+)?$ ]] || [ "${seconds%.*}" -lt 1 ]; then
    fail "--seconds takes a number of seconds, at least 1"
fi
[[ $repeat =~ ^[1-9][0-9]*$ ]] || fail "--repeat takes a whole number, at least 1"

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=SCRIPTDIR/private_screen.sh
source "$root/scripts/private_screen.sh"
builddir="$root/build-bench"
bin="$builddir/bin"

if [ -n "$build" ]; then
    "$root/scripts/install-deps.sh"
    # Release as built for use; nice, so that a build on a shared machine yields to others.
    nice cmake -S "$root" -B "$builddir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVANTOR_BENCH=ON -DVANTOR_GUI=ON >/dev/null
    nice cmake --build "$builddir" --target station_bench backtrack_bench panel_bench \
        bare_window_bench console_bench
fi
for program in station_bench backtrack_bench panel_bench bare_window_bench console_bench; do
    [ -x "$bin/$program" ] || fail "$bin/$program is not built; run without --no-build"
done

runtime=$(mktemp -d)
chmod 700 "$runtime"
cleanup() {
    if [ -n "$private_screen_pid" ]; then
        kill "$private_screen_pid" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_private_screen "$runtime" || fail "no X screen for the panel"
mkdir -m 700 "$runtime/xdg"
# The X11 platform, so that the panel is a real window that the server shows.
export DISPLAY=$private_screen XAUTHORITY="$runtime/xauthority" QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$runtime/xdg"

details="$builddir/bench-details.txt"
: >"$details"
out="$runtime/out"
mkdir "$out"

# run NAME PROGRAM ARGS…: its output in $out/NAME and in the details file.
run() {
    local name=$1
    shift
    echo "== $name: ${*##*/}" >>"$details"
    if ! "$@" >"$out/$name" 2>"$out/$name.err"; then
        cat "$out/$name" "$out/$name.err" >>"$details"
        cat "$out/$name.err" >&2
        fail "$name failed; see $details"
    fi
    cat "$out/$name" "$out/$name.err" >>"$details"
}

# value NAME KEY: the number a program reported under KEY.
value() {
    awk -v key="$2" '$1 == key { print $2; found = 1 } END { if (!found) print "nan" }' "$out/$1"
}

# median NUMBER…
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# calc [-v NAME=VALUE…] EXPRESSION: what the awk expression gives.
calc() {
    awk "${@:1:$#-1}" "BEGIN { print ${!#} }"
}

# core BENCHMARK: its median real time in UNIT (us or ms).
core_time() {
    awk -v name="$1_median" -v unit="$2" '
        $1 == name {
            t = $2; u = $3
            if (u == "ns") t /= 1000; else if (u == "ms") t *= 1000; else if (u == "s") t *= 1e6
            if (unit == "ms") t /= 1000
            printf "%.3g", t; found = 1
        }
        END { if (!found) printf "nan" }' "$out/core"
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)

for n in 100 10000 100000; do
    mkdir "$runtime/r$n"
    "$bin/panel_bench" --prepare "$runtime/r$n" "$n"
done

# The first frame and its memory, each a new process; the start is the script's clock
# just before it starts the program.
panel_frame_all=() panel_rss_all=() bare_frame_all=() bare_rss_all=()
for i in $(seq "$repeat"); do
    run "first_frame_panel_$i" "$bin/panel_bench" --dir "$runtime/r100" --first-frame-only \
        --start-ns "$(date +%s%N)"
    panel_frame_all+=("$(value "first_frame_panel_$i" panel.first_frame_ms)")
    panel_rss_all+=("$(value "first_frame_panel_$i" panel.rss_kb)")
    run "first_frame_bare_$i" "$bin/bare_window_bench" --first-frame-only \
        --start-ns "$(date +%s%N)"
    bare_frame_all+=("$(value "first_frame_bare_$i" bare.first_frame_ms)")
    bare_rss_all+=("$(value "first_frame_bare_$i" bare.rss_kb)")
done

run bare "$bin/bare_window_bench" --seconds "$seconds"
run mimic "$bin/panel_bench" --dir "$runtime/r100" --idle-seconds "$seconds" --repeat 0
# The same with the trainer's console and with a Modbus client; the clients run in a
# process of their own.
run console1 "$bin/panel_bench" --dir "$runtime/r100" --idle-seconds "$seconds" --repeat 0 \
    --console-clients 1
run console20 "$bin/panel_bench" --dir "$runtime/r100" --idle-seconds "$seconds" --repeat 0 \
    --console-clients 20
run screen1 "$bin/panel_bench" --dir "$runtime/r100" --idle-seconds "$seconds" --repeat 0 \
    --console-clients 1 --screen-watchers 1
run modbus "$bin/panel_bench" --dir "$runtime/r100" --idle-seconds "$seconds" --repeat 0 \
    --modbus-poll-hz 10
# The console by the session's length: 20 pages, a touch a second, then the session's review;
# and the same console serving no page, for scale.
hours="1 8 24 100"
run console_length "$bin/console_bench" --hours "${hours// /,}" --seconds "$seconds"
run console_none "$bin/console_bench" --hours 1 --pages 0 --seconds "$seconds"
run page10k "$bin/panel_bench" --dir "$runtime/r10000" --idle-seconds 0 --repeat "$repeat"
run page100k "$bin/panel_bench" --dir "$runtime/r100000" --idle-seconds 0 --repeat "$repeat" \
    --page-seconds "$seconds"
run core "$bin/station_bench" --benchmark_filter='RecipePage' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_color=false
run length "$bin/backtrack_bench" --benchmark_color=false

load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# The machine.
qt=$(awk '$1 == "#" && $2 == "qt" { print $3; exit }' "$out/mimic")
model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo "machine: ${model:-unknown CPU}, $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)"
echo "system:  $(uname -sr), Qt ${qt:-?}, Xvfb at 1024x768x24"
echo "load:    $load_before before, $load_after after (1, 5, 15 min averages)"
echo "idle measurements ${seconds} s each; medians of $repeat openings and first frames"
echo

row() {
    printf '%-44s %-48s %-12s %-35s %s\n' "$1" "$2" "$3" "$4" "$5"
}
# ok [-v NAME=VALUE…] CONDITION: "ok" when the awk condition holds, otherwise "over".
ok() {
    calc "${@:1:$#-1}" "(${!#}) ? \"ok\" : \"over\""
}

row "figure" "value" "bare window" "budget" "verdict"
printf '%.0s-' $(seq 150)
echo

m=mimic
cpu=$(value $m idle.cpu_percent)
bare_cpu=$(value bare bare.idle.cpu_percent)
bare_wake=$(value bare bare.idle.wakeups_per_s)
row "panel CPU, idle on the mimic, conveyor on" "$(calc -v c="$cpu" 'sprintf("%.2f %% of a core", c)')" \
    "$(calc -v c="$bare_cpu" 'sprintf("%.2f %%", c)')" "<= 1 % of a core" "$(ok -v c="$cpu" 'c <= 1')"

# Wake-ups that ended a sleep of the event loop should be the due ones; the rest are waits
# within a frame's work, for the X server's answer.
wake=$(value $m idle.wakeups_per_s)
loop=$(value $m idle.loop_wakeups_per_s)
station=$(value $m idle.station_wakes_per_s)
frames=$(value $m idle.animation_frames_per_s)
row "wake-ups a second, idle on the mimic" \
    "$(calc -v w="$wake" -v l="$loop" -v s="$station" -v f="$frames" \
        'sprintf("%.1f: %.1f from sleep (due %.1f + %.1f)", w, l, s, f)')" \
    "$(calc -v w="$bare_wake" 'sprintf("%.1f", w)')" "station timers due + marks moving" \
    "$(ok -v l="$loop" -v s="$station" -v f="$frames" -v t="$seconds" \
        'l <= 1.1 * (s + f + 1 / t) + 0.3')"

# A paint beneath a widget that changed is one too many: an opaque widget spares it.
unchanged=$(value $m idle.unchanged_paints_per_s)
beneath=$(value $m idle.beneath_paints_per_s)
row "paint events a second, idle on the mimic" \
    "$(calc -v p="$(value $m idle.paints_per_s)" -v c="$(value $m idle.changed_paints_per_s)" \
        -v b="$beneath" -v u="$unchanged" \
        'sprintf("%.1f; audit: %.1f changed, %.1f beneath, %.1f other", p, c, b, u)')" \
    "$(calc -v p="$(value bare bare.idle.paints_per_s)" 'sprintf("%.1f", p)')" \
    "only widgets whose pixels change" "$(ok -v u="$unchanged" -v b="$beneath" 'u + b == 0')"

row "projection writes a second, idle, mimic" \
    "$(calc -v w="$(value $m idle.writes_per_s)" 'sprintf("%.2f", w)')" "-" "only values that changed" "-"

# Within noise of the panel's own idle figure: half a per cent of a core more at most.
for served in "console1:console 1" "console20:console 20" "modbus:Modbus 10/s"; do
    name=${served%%:*}
    c=$(value "$name" idle.cpu_percent)
    row "panel CPU, idle on the mimic, ${served#*:}" "$(calc -v c="$c" 'sprintf("%.2f %% of a core", c)')" \
        "-" "$(calc -v i="$cpu" 'sprintf("<= idle + 0.5 (%.2f %%)", i + 0.5)')" \
        "$(ok -v c="$c" -v i="$cpu" 'c <= i + 0.5')"
done

# The trainee's screen in one page: the panel renders its picture twice a second while a
# page looks, and never otherwise (console 1 above renders none).
c=$(value screen1 idle.cpu_percent)
row "panel CPU, idle, console 1 on trainee's screen" "$(calc -v c="$c" -v n="$(value screen1 console.panel_pictures)" \
    -v m="$(value console1 console.panel_pictures)" 'sprintf("%.2f %%; %d pictures, without %d", c, n, m)')" \
    "-" "$(calc -v i="$cpu" 'sprintf("<= idle + 5 (%.2f %%)", i + 5)')" \
    "$(ok -v c="$c" -v i="$cpu" -v m="$(value console1 console.panel_pictures)" 'c <= i + 5 && m == 0')"

# The station's clock against the wall's, from the first tick of the measurement to the
# last, and how late its timers came.
pace=$(value console20 idle.station_ms_per_wall_ms)
late=$(value console20 idle.tick_late_max_ms)
row "station ms per wall ms, console 20" \
    "$(calc -v p="$pace" -v l="$late" -v a="$(value $m idle.station_ms_per_wall_ms)" \
        -v b="$(value $m idle.tick_late_max_ms)" \
        'sprintf("%.4f, alone %.4f; late <= %.0f ms, alone %.0f", p, a, l, b)')" \
    "-" "within 1 %" "$(ok -v p="$pace" 'p >= 0.99 && p <= 1.01')"

none=$(value console_none console.cpu_percent_1h)
for h in $hours; do
    c=$(value console_length "console.cpu_percent_${h}h")
    row "console 20 pages, a touch a second, $h h" \
        "$(calc -v c="$c" -v b="$(value console_length "console.touch_message_bytes_${h}h")" \
            'sprintf("%.2f %%; a touch %.0f bytes a page", c, b)')" \
        "-" "$(calc -v n="$none" 'sprintf("<= no page (%.2f %%) + 0.5 %%", n)')" \
        "$(ok -v c="$c" -v n="$none" 'c <= n + 0.5')"
done
for h in $hours; do
    blocked=$(value console_length "review.panel_blocked_ms_${h}h")
    ready=$(value console_length "review.ready_ms_${h}h")
    if [ "$h" = 24 ]; then
        budget="blocked <= 20 ms, ready <= 300 ms"
        verdict=$(ok -v b="$blocked" -v r="$ready" 'b <= 20 && r <= 300')
    else
        budget="blocked <= 20 ms"
        verdict=$(ok -v b="$blocked" 'b <= 20')
    fi
    row "review of $h h: panel blocked, ready in" "$blocked ms, $ready ms" "-" "$budget" "$verdict"
done

step10=$(core_time BM_RockerStepOnRecipePage/10000 us)
step100=$(core_time BM_RockerStepOnRecipePage/100000 us)
cap10=$(core_time BM_CaptionTouchOnRecipePage/10000 us)
cap100=$(core_time BM_CaptionTouchOnRecipePage/100000 us)
row "event on recipe page 10k / 100k, core" \
    "step $step10 / $step100 us, caption $cap10 / $cap100 us" "-" "<= 50 us at any size" \
    "$(ok -v a="$step10" -v b="$step100" -v c="$cap10" -v d="$cap100" \
        'a <= 50 && b <= 50 && c <= 50 && d <= 50')"

p10=page10k p100=page100k
step10=$(value $p10 page.step_event_us)
step100=$(value $p100 page.step_event_us)
cap10=$(value $p10 page.caption_event_us)
cap100=$(value $p100 page.caption_event_us)
row "event on recipe page 10k / 100k, panel" \
    "$(calc -v a="$step10" -v b="$step100" -v c="$cap10" -v d="$cap100" \
        'sprintf("step %.0f / %.0f us, caption %.0f / %.0f us", a, b, c, d)')" "-" \
    "<= 50 us at any size" \
    "$(ok -v a="$step10" -v b="$step100" -v c="$cap10" -v d="$cap100" \
        'a <= 50 && b <= 50 && c <= 50 && d <= 50')"

screen10=$(value $p10 page.step_screen_us)
screen100=$(value $p100 page.step_screen_us)
cpu10=$(value $p10 page.step_screen_cpu_us)
cpu100=$(value $p100 page.step_screen_cpu_us)
# Judged by the panel's CPU time, which other work on the machine does not stretch.
row "rocker step to the screen 10k / 100k" \
    "$(calc -v a="$screen10" -v b="$screen100" -v c="$cpu10" -v d="$cpu100" \
        'sprintf("%.2f / %.2f ms; CPU %.2f / %.2f ms", a / 1000, b / 1000, c / 1000, d / 1000)')" \
    "-" "the same at any size" "$(ok -v a="$cpu10" -v b="$cpu100" 'b <= 1.5 * a + 100')"

open10=$(core_time BM_OpenRecipePage/recipes:10000/changed_elsewhere:1/manual_time ms)
open100=$(core_time BM_OpenRecipePage/recipes:100000/changed_elsewhere:1/manual_time ms)
row "opening recipe page 10k / 100k, core, read" "$open10 / $open100 ms" "-" "<= 20 ms at 100,000" \
    "$(ok -v b="$open100" 'b <= 20')"
open10=$(core_time BM_OpenRecipePage/recipes:10000/changed_elsewhere:0/manual_time ms)
open100=$(core_time BM_OpenRecipePage/recipes:100000/changed_elsewhere:0/manual_time ms)
row "opening again 10k / 100k, core, kept" "$open10 / $open100 ms" "-" "<= 20 ms at 100,000" \
    "$(ok -v b="$open100" 'b <= 20')"

ahead10=$(value $p10 page.read_ahead_ms)
ahead100=$(value $p100 page.read_ahead_ms)
row "list read ahead 10k / 100k, after start" \
    "$(calc -v a="$ahead10" -v b="$ahead100" 'sprintf("%.1f / %.1f ms", a, b)')" "-" \
    "once, with the window up" "-"
open10=$(value $p10 page.open_first_screen_ms)
open100=$(value $p100 page.open_first_screen_ms)
row "first opening 10k / 100k, screen" \
    "$(calc -v a="$open10" -v b="$open100" 'sprintf("%.1f / %.1f ms", a, b)')" "-" \
    "<= 20 ms at 100,000" "$(ok -v b="$open100" 'b <= 20')"
open10=$(value $p10 page.open_screen_ms)
open100=$(value $p100 page.open_screen_ms)
row "opening again 10k / 100k, screen" \
    "$(calc -v a="$open10" -v b="$open100" 'sprintf("%.1f / %.1f ms", a, b)')" "-" \
    "<= 20 ms at 100,000" "$(ok -v b="$open100" 'b <= 20')"

cpu=$(value $p100 page.idle.cpu_percent)
row "panel CPU, idle on recipe page 100k" "$(calc -v c="$cpu" 'sprintf("%.2f %% of a core", c)')" \
    "$(calc -v c="$bare_cpu" 'sprintf("%.2f %%", c)')" "<= 1 % of a core" "$(ok -v c="$cpu" 'c <= 1')"

wake=$(value $p100 page.idle.wakeups_per_s)
loop=$(value $p100 page.idle.loop_wakeups_per_s)
station=$(value $p100 page.idle.station_wakes_per_s)
row "wake-ups a second, idle on recipe page 100k" \
    "$(calc -v w="$wake" -v l="$loop" -v s="$station" \
        'sprintf("%.1f: %.1f from sleep (due %.1f)", w, l, s)')" \
    "$(calc -v w="$bare_wake" 'sprintf("%.1f", w)')" "station timers due" \
    "$(ok -v l="$loop" -v s="$station" -v t="$seconds" 'l <= 1.1 * (s + 1 / t) + 0.3')"

unchanged=$(value $p100 page.idle.unchanged_paints_per_s)
beneath=$(value $p100 page.idle.beneath_paints_per_s)
row "paint events a second, idle on page 100k" \
    "$(calc -v p="$(value $p100 page.idle.paints_per_s)" -v b="$beneath" -v u="$unchanged" \
        'sprintf("%.1f; audit: %.1f beneath, %.1f other", p, b, u)')" "-" \
    "only widgets whose pixels change" "$(ok -v u="$unchanged" -v b="$beneath" 'u + b == 0')"

frame=$(median "${panel_frame_all[@]}")
bare_frame=$(median "${bare_frame_all[@]}")
row "first frame" "$(calc -v f="$frame" 'sprintf("%.0f ms", f)')" \
    "$(calc -v f="$bare_frame" 'sprintf("%.0f ms", f)')" "keep: <= 1.5 x bare (was 60 : 41)" \
    "$(ok -v f="$frame" -v b="$bare_frame" 'f <= 1.5 * b')"

rss=$(median "${panel_rss_all[@]}")
bare_rss=$(median "${bare_rss_all[@]}")
row "RSS at the first frame" "$(calc -v r="$rss" 'sprintf("%.1f MiB", r / 1024)')" \
    "$(calc -v r="$bare_rss" 'sprintf("%.1f MiB", r / 1024)')" "keep: 35 MiB as before (< 35.5)" \
    "$(ok -v r="$rss" 'r / 1024 < 35.5')"

row "RSS, recipe page with 100k recipes" \
    "$(calc -v r="$(value $p100 page.idle.rss_kb)" 'sprintf("%.1f MiB", r / 1024)')" "-" "-" "-"

# By the session's length: CPU time, which other work on the machine stretches least.
# length_cpu BENCHMARK: its CPU time in ms.
length_cpu() {
    awk -v name="$1" '
        $1 == name || $1 == name "/iterations:1" || $1 == name "/iterations:3" {
            t = $4; u = $5
            if (u == "us") t /= 1000; else if (u == "s") t *= 1000
            printf "%.0f", t; found = 1
        }
        END { if (!found) printf "nan" }' "$out/length"
}
for h in 1 8 24 100; do
    row "headless session ${h} h, vantor-sim, records" \
        "$(length_cpu "BM_HeadlessShift/hours:$h/records:1") ms CPU; without records $(length_cpu "BM_HeadlessShift/hours:$h/records:0") ms" \
        "-" "24 h: <= 40 ms" \
        "$([ "$h" = 24 ] && ok -v c="$(length_cpu "BM_HeadlessShift/hours:$h/records:1")" 'c <= 40' || echo -)"
done
for h in 1 8 24 100; do
    back=$(length_cpu "BM_Backtrack30s/hours:$h")
    load=$(length_cpu "BM_SnapshotLoad/hours:$h")
    budget=$([ "$h" = 100 ] && echo 250 || echo 100)
    row "backtrack 30 s / snapshot load, ${h} h" "$back / $load ms CPU" "-" "<= $budget ms" \
        "$(ok -v a="$back" -v b="$load" -v l="$budget" 'a <= l && b <= l')"
done

echo
echo "details: ${details#"$root"/}"
