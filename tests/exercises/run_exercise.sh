#!/usr/bin/env bash
# Runs one exercise of the library with one scripted trainee in a fresh directory:
#   run_exercise.sh VANTOR_SIM EXERCISE TRAINEE_SCRIPT
# NAME.good.vsim must pass (status 0), NAME.careless.vsim must fail (status 1). Each line
# "# result: TEXT" of the trainee's script must be a line of what vantor-sim prints.
set -u
sim=$1
exercise=$2
trainee=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

case "$trainee" in
*.good.vsim) want=0 ;;
*.careless.vsim) want=1 ;;
*) echo "a trainee is NAME.good.vsim or NAME.careless.vsim: $trainee"; exit 2 ;;
esac
"$sim" --dir "$dir/work" --exercise "$exercise" --trainee "$(basename "$trainee" .vsim)" \
    "$trainee" > "$dir/out" 2>&1
status=$?
cat "$dir/out"
failed=0
if [ "$status" != "$want" ]; then
    echo "vantor-sim returned $status, expected $want"
    failed=1
fi
while IFS= read -r line; do
    if ! grep -qxF -- "$line" "$dir/out"; then
        echo "missing from the output: $line"
        failed=1
    fi
done < <(sed -n 's/^# result: //p' "$trainee")
if ! cmp -s "$dir/work/exercise.result" <(sed -n '/^result: /,$p' "$dir/out"); then
    echo "exercise.result is not the result printed"
    failed=1
fi
if [ "$(stat -c %a "$dir/work/exercise.result")" != 600 ]; then
    echo "exercise.result can be read by others than its owner"
    failed=1
fi
exit $failed
