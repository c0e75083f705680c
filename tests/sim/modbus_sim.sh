#!/usr/bin/env bash
# vantor-sim --modbus from the outside: while a script's wait runs, mbpoll reads the idle
# station's input registers and they are what the script prints after it; coil 0 written
# with --modbus-writable switches feeder1 on in the script's station; a port taken and the
# options' mistakes stop it with status 2 before the script runs.
#   modbus_sim.sh path/to/vantor-sim
# Exit code 77 (skipped) when mbpoll is missing.
set -euo pipefail
sim=$(realpath "${1:?usage: modbus_sim.sh path/to/vantor-sim}")
command -v mbpoll >/dev/null || { echo "mbpoll not installed"; exit 77; }
work=$(mktemp -d)
trap 'kill "$sim_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
sim_pid=""

fail() {
    echo "$1"
    exit 1
}

# serve SCRIPT OPTIONS…: vantor-sim runs SCRIPT in the background, serving; $port once it
# says where.
serve() {
    printf '%s' "$1" >"$work/script.vsim"
    shift
    "$sim" --dir "$work" --modbus 127.0.0.1:0 "$@" "$work/script.vsim" >"$work/out" 2>"$work/err" &
    sim_pid=$!
    local deadline=$((SECONDS + 30))
    until port=$(grep -o 'Modbus TCP on 127\.0\.0\.1:[0-9]*' "$work/err"); do
        [ "$SECONDS" -lt "$deadline" ] || fail "vantor-sim did not say where it serves: $(cat "$work/err")"
        sleep 0.05
    done
    port=${port##*:}
}

# read_registers ADDRESS COUNT: the input registers' values as mbpoll reads them, a line each.
read_registers() {
    mbpoll -m tcp -p "$port" -t 3 -0 -r "$1" -c "$2" -1 -o 2 127.0.0.1 |
        sed -n 's/^\[\([0-9]*\)\]:[[:space:]]*\(-\?[0-9]*\).*/\2/p'
}

serve $'start\nwait 3\nprint InWord\nprint OutWord\nprint GateWord\nprint FaultWord\nprint PreBunkerLevel1\nprint PreBunkerLevel2\nclose\n'
read=$(read_registers 0 6 | paste -sd ' ')
# The port is taken while the first one serves: a second stops before its script.
status=0
taken=$("$sim" --dir "$work" --modbus "127.0.0.1:$port" </dev/null 2>&1) || status=$?
[ "$status" -eq 2 ] && grep -q "cannot listen" <<<"$taken" ||
    fail "a second vantor-sim on a taken port exited $status: $taken"
wait "$sim_pid" || fail "vantor-sim failed: $(cat "$work/out" "$work/err")"
printed=$(sed 's/^.*=//' "$work/out" | paste -sd ' ')
[ "$read" = "$printed" ] || fail "mbpoll read $read, the script printed $printed"
grep -q "read only" "$work/err" || fail "vantor-sim did not say it serves read only"

serve $'start\nwait 3\nmalfunction list\nprint FaultWord\nclose\n' --modbus-writable
mbpoll -m tcp -p "$port" -t 0 -0 -r 0 -1 -o 2 127.0.0.1 1 >/dev/null || fail "the coil write was refused"
wait "$sim_pid" || fail "vantor-sim failed: $(cat "$work/out" "$work/err")"
[ "$(cat "$work/out")" = $'malfunctions: feeder1\nFaultWord=260' ] ||
    fail "the written coil did not reach the script's station: $(cat "$work/out")"

for options in "--modbus 0.0.0.0:0" "--modbus 127.0.0.1:99999" "--modbus-writable" \
    "--modbus 127.0.0.1:0 --attach $work"; do
    status=0
    # shellcheck disable=SC2086 # the options are words
    message=$("$sim" $options </dev/null 2>&1) || status=$?
    [ "$status" -eq 2 ] || fail "vantor-sim $options exited $status: $message"
    [ -n "$message" ] || fail "vantor-sim $options said nothing"
done
echo "mbpoll read what the script printed ($read) and switched feeder1 on in its station"
