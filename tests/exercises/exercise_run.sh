#!/usr/bin/env bash
# How an exercise runs: neither the trainer's jump nor frozen time counts against the
# trainee's time limit; a limit that freezes ends the exercise there, the plant frozen, and
# so does the station switched off; an exercise starts from its own Vantor.ini, or from a
# snapshot where it stands, its schedule counted from there.
#   exercise_run.sh path/to/vantor-sim
set -euo pipefail
sim=$(realpath "${1:?usage: exercise_run.sh path/to/vantor-sim}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
    echo "$1"
    exit 1
}

head='title "Т"
objective "О"
briefing "Б"
pass 50'

# 20 s of the trainee's time, of which the jump at 5 s takes none.
printf '%s\nend after 20\nat 5: jump 100\n' "$head" >jump.exercise
printf 'wait 2\n' >idle.vsim
said=$("$sim" --dir jump --exercise jump.exercise idle.vsim)
grep -qx "ended at 120 s: the time is up" <<<"$said" || fail "the jump counted: $said"

# The conveyor's step goes to 4 once the line is prepared: the plant freezes there.
printf '%s\nend after 60\nwatch SpeedStep 0 3 freeze costs 60\n' "$head" >freeze.exercise
printf 'touch iSR1\nwait 30\nprint Now\n' >prepare.vsim
status=0
said=$("$sim" --dir freeze --exercise freeze.exercise prepare.vsim) || status=$?
[ "$status" -eq 1 ] || fail "a breach that costs 60 of a pass mark of 50 passed: $said"
grep -qx "ended at 5 s: frozen on a limit" <<<"$said" || fail "no freeze: $said"
grep -qx "limit at 5 s: SpeedStep = 4, kept within 0..3, frozen (-60)" <<<"$said" ||
    fail "the limit was not listed: $said"
# The trainee's script stops where the exercise ended: its print never ran.
! grep -q "^Now=" <<<"$said" || fail "the script went on after the end: $said"

# Frozen from 5 s to 15 s of the schedule: the plant's clock and the trainee's stand.
printf '%s\nend after 20\nat 5: freeze\nat 15: run\nat 16: hint "После паузы"\n' "$head" >frozen.exercise
printf 'wait 40\n' >wait.vsim
said=$("$sim" --dir frozen --exercise frozen.exercise wait.vsim)
grep -qx "hint at 6: После паузы" <<<"$said" || fail "the freeze was not held 10 s: $said"
grep -qx "ended at 20 s: the time is up" <<<"$said" || fail "the frozen time counted: $said"

# The trainee switches the station off: the exercise ends there, its script with it.
printf 'wait 1\ntouch OFFButton\nwait 5\nprint Now\n' >off.vsim
said=$("$sim" --dir off --exercise jump.exercise off.vsim) || fail "switching off is no error: $said"
grep -qx "ended at 1 s: the station was switched off" <<<"$said" || fail "not ended: $said"
! grep -q "^Now=" <<<"$said" || fail "the script went on after the station was off: $said"

# The starting files beside the exercise: its Vantor.ini is the station's from the start.
mkdir -p lesson/tuned
printf '[ВЕСЫ]\r\nВес нуля=12\r\n' | iconv -f UTF-8 -t CP1251 >lesson/tuned/Vantor.ini
printf '%s\nfiles tuned\nend after 1\n' "$head" >lesson/tuned.exercise
printf 'print ZeroWeight\n' >zero.vsim
said=$("$sim" --dir tuned --exercise lesson/tuned.exercise zero.vsim)
grep -qx "ZeroWeight=12" <<<"$said" || fail "the exercise's Vantor.ini was not the station's: $said"

mkdir -p recorded lesson/snapshots
printf 'start\nwait 30\nsnapshot save mid\nclose\n' >save.vsim
"$sim" --dir recorded --record "$work/recorded/session" save.vsim >/dev/null
cp -r recorded/snapshots/mid lesson/snapshots/
printf '%s\nsnapshot mid\nend after 10\nat 5: hint "Пять секунд"\n' "$head" >lesson/mid.exercise
said=$("$sim" --dir from-mid --exercise lesson/mid.exercise idle.vsim)
grep -qx "hint at 35: Пять секунд" <<<"$said" || fail "not counted from the snapshot: $said"
grep -qx "ended at 40 s: the time is up" <<<"$said" || fail "not ended from the snapshot: $said"
echo ok
