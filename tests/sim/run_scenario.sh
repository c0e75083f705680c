#!/usr/bin/env bash
# Runs one scenario in a fresh directory. Files beside NAME.vsim prepare and check it:
#   NAME.ini       Vantor.ini to start with (UTF-8 here, Windows-1251 in the directory)
#   NAME.edb       Recepts.edb to start with, copied as it is
#   NAME.sql       SQL run on a fresh Recepts.edb (recipes to start with)
#   NAME.prepare   shell commands run in the directory before the script
#   NAME.check     shell commands run in the directory afterwards, with vantor-sim as $SIM;
#                  they must succeed
#   NAME.out       the exact output vantor-sim must print
#   NAME.ini.after the Vantor.ini the run must leave (UTF-8 here)
#   NAME.status    the exit status vantor-sim must return (default 0)
#   NAME.record    (empty) the run is recorded, with session/ in the directory as its folder
set -u
sim=$1
script=$2
base=${script%.vsim}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

[ -f "$base.ini" ] && iconv -f UTF-8 -t CP1251 "$base.ini" > "$dir/Vantor.ini"
[ -f "$base.edb" ] && cp "$base.edb" "$dir/Recepts.edb"
[ -f "$base.sql" ] && sqlite3 "$dir/Recepts.edb" < "$base.sql"
[ -f "$base.prepare" ] && (cd "$dir" && SCENARIOS=$(dirname "$script") bash "$base.prepare")

# Paths of the directory print as WORKDIR, so that expected output is the same anywhere.
record=()
[ -f "$base.record" ] && record=(--record "$dir/session")
"$sim" --dir "$dir" "${record[@]}" "$script" | sed "s|$dir|WORKDIR|g" > "$dir/.out"
status=${PIPESTATUS[0]}
cat "$dir/.out"
want=0
[ -f "$base.status" ] && want=$(cat "$base.status")
failed=0
if [ "$status" != "$want" ]; then
    echo "vantor-sim returned $status, expected $want"
    failed=1
fi
if [ -f "$base.out" ] && ! diff -u "$base.out" "$dir/.out"; then
    echo "output differs from $(basename "$base.out")"
    failed=1
fi
if [ -f "$base.ini.after" ] && ! diff -u "$base.ini.after" <(iconv -f CP1251 -t UTF-8 "$dir/Vantor.ini"); then
    echo "Vantor.ini differs from $(basename "$base.ini.after")"
    failed=1
fi
if [ -f "$base.check" ] && ! (cd "$dir" && SIM=$sim bash -e "$base.check"); then
    echo "$(basename "$base.check") failed"
    failed=1
fi
exit $failed
