#!/usr/bin/env bash
# End to end on a real X server: the running panel read and written over Modbus TCP by
# mbpoll. A run of БЕТОН (bins 1 and 3 at 40 and 20 kg) is started by touches; mbpoll reads
# the scale's weight (input register 6) growing while bin 1 is dosed. Without
# --modbus-writable a coil write is refused with "illegal function" and changes nothing;
# after a restart with it, writing coil 0 switches the malfunction feeder1 on: the mimic
# shows bin 1's feeder red, discrete input 50 (Bin1FeederFault) reads 1 and the session
# journal holds the line. An address other machines could reach is refused without
# --modbus-allow-remote.
#   modbus.sh path/to/vantor-station
# Exit code 77 (skipped) when there is no Xvfb, xauth, xdotool, ImageMagick, sqlite3 or mbpoll.
set -euo pipefail

# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
station_options=(--modbus 127.0.0.1:0)
begin_session "${1:?usage: modbus.sh path/to/vantor-station}" sqlite3 mbpoll
dir=$work/station
write_concrete_recipe "$dir/Recepts.edb"

fail() {
    echo "$1"
    exit 1
}

# The port the station took, from what it said at its start.
served_port() {
    local line
    line=$(grep -o 'Modbus TCP on 127\.0\.0\.1:[0-9]*' "$dir.log") ||
        fail "the station did not say where it serves: $(cat "$dir.log")"
    port=${line##*:}
}

# poll TYPE ADDRESS [VALUE]: one mbpoll call on PDU address ADDRESS of table TYPE (0 coils,
# 1 discrete inputs, 3 input registers), writing VALUE when given; its output in $polled
# and its status returned.
poll() {
    local count=(-c 1)
    [ $# -gt 2 ] && count=()
    polled=$(mbpoll -m tcp -p "$port" -t "$1" -0 -r "$2" "${count[@]}" -1 -o 2 127.0.0.1 "${@:3}" 2>&1)
}

# read_value TYPE ADDRESS: the value mbpoll reads there.
read_value() {
    poll "$1" "$2" || fail "mbpoll could not read $1:$2: $polled"
    value=$(sed -n "s/^\[$2\]:[[:space:]]*\(-\?[0-9]*\).*/\1/p" <<<"$polled")
    [ -n "$value" ] || fail "no value in mbpoll's answer: $polled"
}

run_station
served_port
grep -q "read only" "$dir.log" || fail "the station did not say it serves read only"

touch_control iSL2
wait_for_pixel "${recipe_page[@]}"
touch_control dxfColorButton8
wait_for_pixel "${mimic_page[@]}"
enter_value StartB 1
wait_for_pixel "${start_red[@]}"

# The weight as mbpoll reads it climbs through bin 1's 40 kg.
weights=()
deadline=$((SECONDS + 60))
while :; do
    read_value 3 6
    if [ "${#weights[@]}" -eq 0 ] || [ "$value" != "${weights[-1]}" ]; then
        weights+=("$value")
    fi
    [ "$value" -ge 40 ] && break
    [ "$SECONDS" -lt "$deadline" ] || fail "the weight did not reach 40 kg: ${weights[*]}"
    sleep 0.1
done
[ "${#weights[@]}" -ge 3 ] || fail "the weight was not seen growing: ${weights[*]}"
for ((i = 1; i < ${#weights[@]}; ++i)); do
    [ "${weights[i]}" -gt "${weights[i - 1]}" ] || fail "the weight went down while dosing: ${weights[*]}"
done

# Read only: the write is refused and the coil stays off.
if poll 0 0 1; then
    fail "a coil write without --modbus-writable went through: $polled"
fi
grep -qi "illegal function" <<<"$polled" || fail "the refused write said: $polled"
read_value 0 0
[ "$value" = 0 ] || fail "the refused write switched feeder1 on"

kill -TERM "$station_pid"
station_ended "$dir"

station_options=(--modbus 127.0.0.1:0 --modbus-writable)
run_station
served_port
grep -q "coils writable" "$dir.log" || fail "the station did not say its coils are writable"
poll 0 0 1 || fail "the coil write was refused: $polled"
wait_for_pixel "${bin1_feeder_faulty[@]}"
read_value 0 0
[ "$value" = 1 ] || fail "coil 0 reads $value after it was written"
read_value 1 50
[ "$value" = 1 ] || fail "Bin1FeederFault reads $value with feeder1 on"
journal=$(ls -t "$dir"/sessions/*/journal | head -1)
grep -q '^[0-9]* malfunction feeder1 on$' "$journal" ||
    fail "the journal lacks the malfunction: $(cat "$journal")"
kill -TERM "$station_pid"
station_ended "$dir"

# Only loopback unless remote is allowed; the station does not start.
status=0
refused=$("$station_binary" --dir "$dir" --modbus 0.0.0.0:0 2>&1) || status=$?
[ "$status" -eq 2 ] || fail "--modbus 0.0.0.0:0 exited $status: $refused"
grep -q -- "--modbus-allow-remote" <<<"$refused" || fail "the refusal said: $refused"
echo "mbpoll read the weight grow (${weights[*]}), was refused a write, then switched feeder1 on"
