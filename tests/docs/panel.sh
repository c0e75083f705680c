#!/usr/bin/env bash
# build/bin/vantor-station in a reader's directory of the examples' test: the panel started as
# the line says, in the background, and this returns once it is ready (its control socket
# made, and the console's or Modbus's address told when asked for), as a reader would go on
# in another terminal. The examples' test stops it at the end of the block.
set -euo pipefail
dir=.
console=""
modbus=""
previous=""
for arg in "$@"; do
    case $previous in --dir) dir=$arg ;; esac
    case $arg in
    --dir=*) dir=${arg#--dir=} ;;
    --console | --console=*) console=1 ;;
    --modbus | --modbus=*) modbus=1 ;;
    -h | --help) exec "$EXAMPLES_BIN/vantor-station" "$@" ;;
    esac
    previous=$arg
done
log=$(mktemp "${EXAMPLES_PANELS%/*}/panel-XXXXXX.log")
"$EXAMPLES_BIN/vantor-station" "$@" >"$log" 2>&1 &
pid=$!
echo "$pid $log" >>"$EXAMPLES_PANELS"
ready() {
    [ -S "$dir/vantor.sock" ] &&
        { [ -z "$console" ] || grep -q 'console at' "$log"; } &&
        { [ -z "$modbus" ] || grep -q 'Modbus TCP on' "$log"; }
}
deadline=$((SECONDS + 60))
until ready; do
    if ! kill -0 "$pid" 2>/dev/null; then
        status=0
        wait "$pid" || status=$?
        cat "$log" >&2
        exit "$status"
    fi
    [ "$SECONDS" -lt "$deadline" ] || { echo "the panel was not ready within a minute" >&2; exit 1; }
    sleep 0.1
done
