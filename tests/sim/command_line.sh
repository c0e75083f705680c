#!/usr/bin/env bash
# vantor-sim's command line as a person types it: a script's path is relative to where the
# command was typed, with --dir too; a script that cannot be read, or a directory that cannot
# be entered, is named with the reason, and the status is 2.
#   command_line.sh path/to/vantor-sim
set -euo pipefail
sim=$(realpath "${1:?usage: command_line.sh path/to/vantor-sim}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
    echo "$1"
    exit 1
}

# refused WANT_MESSAGE ARGUMENTS…: vantor-sim stops with status 2 and that one line.
refused() {
    local want=$1 status=0 said
    shift
    said=$("$sim" "$@" 2>&1) || status=$?
    [ "$status" -eq 2 ] || fail "vantor-sim $* exited $status, not 2: $said"
    [ "$said" = "$want" ] || fail "vantor-sim $* said: $said (not: $want)"
}

mkdir replay
printf 'start\nprint Now\nclose\n' >exercise.vsim
said=$("$sim" --dir replay exercise.vsim 2>&1) || fail "the script beside --dir did not run: $said"
[ "$said" = "Now=0.000" ] || fail "unexpected print: $said"
[ -f replay/Vantor.ini ] || fail "the station did not work in --dir"
[ ! -e Vantor.ini ] || fail "the station worked where the command was typed"

refused "vantor-sim: cannot read missing.vsim: No such file or directory" --dir replay missing.vsim
refused "vantor-sim: cannot enter nowhere: No such file or directory" --dir nowhere exercise.vsim
refused "vantor-sim: cannot read missing.vsim: No such file or directory" --attach replay missing.vsim
refused "vantor-sim: cannot read $PWD/no.rules: No such file or directory" --rules no.rules --report replay
echo "ok"
