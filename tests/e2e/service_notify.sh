#!/usr/bin/env bash
# End to end on a real X server: the station under a stand-in for systemd. It says READY=1
# once its window stands, pings WATCHDOG=1 from its event loop at half of WATCHDOG_USEC and
# stops pinging while that loop is held (a snapshot load from a file that does not answer), pings again
# after, and says STOPPING=1 on SIGTERM before it ends well. With JOURNAL_STREAM naming its
# standard error, its messages carry the journal's priority; on another stream they do not.
# Exit code 77 (skipped) when there is no Xvfb, xauth, xdotool, ImageMagick or socat.
set -euo pipefail

# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
usage="usage: service_notify.sh path/to/vantor-station path/to/notify-listener"
listener=${2:?$usage}
begin_session "${1:?$usage}" socat

now_ms() { awk '{ printf "%d\n", $1 * 1000 }' /proc/uptime; }
# received STATE [AFTER_MS]: the times of the messages STATE received after AFTER_MS.
received() { awk -v state="$1" -v after="${2:-0}" '$2 == state && $1 > after { print $1 }' "$work/notify.log"; }
# wait_for_count STATE N AFTER_MS: until N messages STATE came after AFTER_MS; a minute at most.
wait_for_count() {
    local deadline=$((SECONDS + 60))
    until [ "$(received "$1" "$3" | wc -l)" -ge "$2" ]; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "fewer than $2 $1 after ${3} ms; received:"
            cat "$work/notify.log"
            return 1
        fi
        sleep 0.05
    done
}

"$listener" "$work/notify" >"$work/notify.log" &
listener_pid=$!
trap 'kill "$listener_pid" 2>/dev/null || true; close_session; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -S "$work/notify" ] && break; sleep 0.05; done

interval_ms=200
export NOTIFY_SOCKET=$work/notify WATCHDOG_USEC=$((interval_ms * 2000))
run_station
unset NOTIFY_SOCKET WATCHDOG_USEC
wait_for_count READY=1 1 0
wait_for_count WATCHDOG=1 3 "$(received READY=1)"

# The loop held as by a file that does not answer: a snapshot whose journal is a FIFO with
# no writer yet. Loading it blocks the panel's thread until the FIFO is opened for writing;
# then the empty journal is refused. No ping may come meanwhile.
snapshot=$work/station/snapshots/held
mkdir -p "$snapshot"
mkfifo "$snapshot/journal"
before=$(now_ms)
printf 'snapshot load held\n' | socat -t 60 - "UNIX-CONNECT:$work/station/vantor.sock" >"$work/answer" &
answer_pid=$!
sleep 2 # how long the loop is held: real time, as the watchdog's is
after=$(now_ms)
timeout 10 sh -c ': >"$1"' sh "$snapshot/journal" || { echo "the station never opened the FIFO"; exit 1; }
wait "$answer_pid"
[[ $(cat "$work/answer") == "error: snapshot held is damaged"* ]] ||
    { echo "unexpected answer to the load: $(cat "$work/answer")"; exit 1; }
held=$((after - before))
# The pings' longest silence spans most of the hold; a loop that went on turning would ping
# every $interval_ms ms throughout.
wait_for_count WATCHDOG=1 2 "$after"
silence=$(awk '$2 == "WATCHDOG=1" {
    if (last && $1 - last > most) most = $1 - last; last = $1 } END { print most + 0 }' \
    "$work/notify.log")
if [ "$silence" -lt $((held * 3 / 4)) ]; then
    echo "the event loop was held for $held ms, but the longest pause between pings was $silence ms:"
    cat "$work/notify.log"
    exit 1
fi

kill -s TERM "$station_pid"
station_ended "$work/station"
wait_for_count STOPPING=1 1 0
[ "$(received READY=1 | wc -l)" -eq 1 ] || { echo "READY=1 more than once"; exit 1; }

# The priority, read off the journal's stream: Modbus serving is a notice (<5>), a bad option an
# error (<3>). The first start ends by itself once its picture is taken.
mkdir "$work/priority"
for stream in journal other; do
    for case in "5 0 Modbus TCP on 127.0.0.1:" "3 2 --speed wants a positive number"; do
        read -r priority expected_status text <<<"$case"
        options=(--dir "$work/priority" --modbus 0 --screenshot "$work/priority.png")
        [ "$priority" = 3 ] && options=(--speed 0)
        : >"$work/stderr"
        identity=$(stat -c '%d:%i' "$work/stderr")
        [ "$stream" = other ] && identity="${identity%:*}:1" && priority=""
        status=0
        JOURNAL_STREAM=$identity timeout 60 "$station_binary" "${options[@]}" 2>"$work/stderr" ||
            status=$?
        line="${priority:+<$priority>}vantor-station: $text"
        if [ "$status" -ne "$expected_status" ] || ! grep -qF -x -e "$line" <(cut -c1-${#line} "$work/stderr"); then
            echo "on the $stream stream: status $status, no line starting '$line' in:"
            cat "$work/stderr"
            exit 1
        fi
    done
done
echo "READY=1, WATCHDOG=1 every $interval_ms ms but none for $silence ms while the loop was held for $held ms, STOPPING=1; priorities on the journal's stream only"
