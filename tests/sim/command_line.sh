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

# An exercise with faults names each with its line, and nothing starts: no directory is
# laid, no record kept.
printf 'title "Т"\nat soon: freeze\nwhen Bogus = 1: freeze\n' >faulty.exercise
said=$("$sim" --dir lesson --exercise faulty.exercise trainee.vsim 2>&1) && fail "a faulty exercise ran"
[ "$(head -2 <<<"$said")" = "vantor-sim: $PWD/faulty.exercise: line 2: at takes seconds, e.g. 30 or 0.5, not soon
vantor-sim: $PWD/faulty.exercise: line 3: unknown value Bogus (the names print knows)" ] ||
    fail "the faulty exercise's lines were not named: $said"
[ ! -e lesson ] || fail "a faulty exercise laid its directory"
# A directory that holds a station's own files is not written over.
printf 'title "Т"\nobjective "О"\nbriefing "Б"\nend after 10\npass 50\n' >plain.exercise
printf 'wait 1\n' >trainee.vsim
cp replay/Vantor.ini kept.ini
refused "vantor-sim: $PWD/replay holds Vantor.ini already: an exercise starts from its own files, in a directory of its own" \
    --dir replay --exercise plain.exercise trainee.vsim
cmp -s kept.ini replay/Vantor.ini || fail "the directory's Vantor.ini was changed"
refused "vantor-sim: --trainee goes with --exercise" --trainee Иванов exercise.vsim
"$sim" --dir lesson --exercise plain.exercise --trainee Иванов trainee.vsim >/dev/null ||
    fail "an exercise without files did not run in a new directory"
grep -qx "result: Т, trainee Иванов" lesson/exercise.result || fail "the result was not kept"
echo "ok"
