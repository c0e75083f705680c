#!/usr/bin/env bash
# The station started where there is no display to show it on: with no DISPLAY, or one that
# cannot be opened, it says in one line what to do and exits with status 2, before it begins
# a session; its help needs no display.
#   no_display.sh path/to/vantor-station
set -euo pipefail
station=$(realpath "${1:?usage: no_display.sh path/to/vantor-station}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Under the sanitizer build, ignore what Qt's platform libraries keep.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/lsan.supp"

fail() {
    echo "$1"
    exit 1
}

# refused WANT_PATTERN ENV…: the station run with that environment and the console asked for.
refused() {
    local want=$1 status=0 said
    shift
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" \
        "$station" --console 127.0.0.1:0 2>&1) || status=$?
    [ "$status" -eq 2 ] || fail "exited $status, not 2, saying: $said"
    [ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] || fail "more than one line: $said"
    # shellcheck disable=SC2053 # a pattern
    [[ $said == $want ]] || fail "unexpected message: $said"
    [ -z "$(ls -A)" ] || fail "it left files: $(ls -A)"
}

refused "vantor-station: no display to show the panel on: *scripts/run.sh*DISPLAY*"
refused "vantor-station: cannot open the display :31999: *scripts/run.sh*DISPLAY*" DISPLAY=:31999

said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$station" --help 2>&1) ||
    fail "--help without a display failed: $said"
[[ $said == *--console* ]] || fail "--help did not list the options: $said"
echo "ok"
