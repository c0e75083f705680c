#!/usr/bin/env bash
# The examples of README.md and docs/*.md, run as they stand in the documents. Each fenced
# block has a marker on the line before it that says what it is:
#   <!-- example: script [FILE] [after SET-UP] -->
#                                     a vantor-sim script, kept as FILE when named; with
#                                     `after`, the script kept as SET-UP by a block of an
#                                     earlier document runs first, once; status 0
#   <!-- example: shell -->           commands, run with bash -e; status 0
#   <!-- example: printed -->         lines the block before printed ("…" stands for anything)
#   <!-- example: output of COMMAND -->  exactly what COMMAND prints
#   <!-- example: journal -->         a session's journal, which vantor-sim --export reads
#   <!-- example: not run: REASON --> shown only, for the reason given
# A block without a marker fails the test, so no example goes untested unnoticed. The blocks
# of one document run in order in an empty directory of its own, as a reader would follow
# them, with build/bin there holding the programs; README.md comes first. A `build/bin/vantor-station` line starts the panel
# on a private X display and returns once it is ready, as a reader would go on in another
# terminal; every panel started is stopped with SIGTERM at the end of its block.
#   examples.sh BIN_DIR SOURCE_DIR
# Exit code 77 (skipped) when there is no Xvfb or xauth.
set -euo pipefail
bin=$(realpath "${1:?usage: examples.sh BIN_DIR SOURCE_DIR}")
source_dir=$(realpath "${2:?usage: examples.sh BIN_DIR SOURCE_DIR}")
for tool in Xvfb xauth; do
    command -v "$tool" >/dev/null || { echo "$tool not installed"; exit 77; }
done
# shellcheck source=SCRIPTDIR/../e2e/station_screen.sh
source "$source_dir/tests/e2e/station_screen.sh"
work=$(mktemp -d)
trap 'stop_panels; close_session; rm -rf "$work"' EXIT
open_session "$work"
export EXAMPLES_BIN=$bin EXAMPLES_PANELS=$work/panels
touch "$EXAMPLES_PANELS"
mkdir "$work/kept"
failures=0

fail() {
    echo "$1"
    failures=$((failures + 1))
}

# stop_panels: every panel a block started, stopped as a service manager would.
stop_panels() {
    local pid log
    [ -s "${EXAMPLES_PANELS:-}" ] || return 0
    while read -r pid log; do
        kill -TERM "$pid" 2>/dev/null || true
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        cat "$log"
    done <"$EXAMPLES_PANELS"
    : >"$EXAMPLES_PANELS"
}

# matches TEXT PATTERN: TEXT is PATTERN, where "…" in PATTERN stands for anything.
matches() {
    local text=$1 rest=$2 glob=""
    while [[ $rest == *…* ]]; do
        glob+="$(printf '%q' "${rest%%…*}")*"
        rest=${rest#*…}
    done
    glob+=$(printf '%q' "$rest")
    eval "[[ \$text == $glob ]]"
}

# make_reader_directory DIR: an empty directory with the programs under build/bin, the
# panel's being the wrapper that starts it and waits until it is ready.
make_reader_directory() {
    mkdir -p "$1/build/bin"
    ln -s "$bin/vantor-sim" "$1/build/bin/vantor-sim"
    cp "$source_dir/tests/docs/panel.sh" "$1/build/bin/vantor-station"
    chmod +x "$1/build/bin/vantor-station"
}

# run_block DOC LINE MARKER FILE DIR: the block in FILE, as its marker says.
run_block() {
    local doc=$1 line=$2 marker=$3 block=$4 dir=$5 status=0 kind rest
    kind=${marker%% *}
    rest=${marker#"$kind"}
    rest=${rest# }
    local where="$doc line $line ($marker)"
    case $kind in
    script)
        local file=${rest%%after *} setup=""
        file=${file% }
        [[ $rest == *"after "* ]] && setup=${rest##*after }
        if [ -n "$setup" ] && [ ! -e "$dir/.done-$setup" ]; then
            if ! (cd "$dir" && build/bin/vantor-sim "$work/kept/$setup") >"$work/output" 2>&1; then
                fail "$where: its set-up $setup failed"
                sed 's/^/    /' "$work/output"
                return 0
            fi
            touch "$dir/.done-$setup"
        fi
        if [ -n "$file" ]; then
            cp "$block" "$dir/$file"
            cp "$block" "$work/kept/$file"
            (cd "$dir" && build/bin/vantor-sim "$file") >"$work/output" 2>&1 || status=$?
        else
            (cd "$dir" && build/bin/vantor-sim) <"$block" >"$work/output" 2>&1 || status=$?
        fi
        ;;
    shell)
        (cd "$dir" && bash -euo pipefail "$block") >"$work/output" 2>&1 || status=$?
        stop_panels >>"$work/output"
        ;;
    printed)
        local want found got
        while IFS= read -r want; do
            found=""
            while IFS= read -r got; do
                if matches "$got" "$want"; then
                    found=1
                    break
                fi
            done <"$work/output"
            [ -n "$found" ] || fail "$where: the block before did not print: $want"
        done <"$block"
        return 0
        ;;
    output)
        local command=${rest#of }
        (cd "$dir" && bash -euo pipefail -c "$command") >"$work/output" 2>&1 || status=$?
        if [ "$status" -eq 0 ] && ! cmp -s "$work/output" "$block"; then
            fail "$where: $command printed something else:"
            diff "$block" "$work/output" || true
            return 0
        fi
        ;;
    journal)
        local session
        session=$(mktemp -d "$work/journal-XXXXXX")
        cp "$block" "$session/journal"
        "$bin/vantor-sim" --export "$session" >"$work/output" 2>&1 || status=$?
        ;;
    not)
        [[ $marker == "not run: "?* ]] || fail "$where: a block not run says why"
        return 0
        ;;
    *)
        fail "$where: no such kind of example"
        return 0
        ;;
    esac
    if [ "$status" -ne 0 ]; then
        fail "$where: exited $status"
        sed 's/^/    /' "$work/output"
    else
        echo "ok: $where"
    fi
}

# The blocks of each document with the marker above each, split by awk into numbered files.
for doc in "$source_dir/README.md" "$source_dir"/docs/*.md; do
    name=${doc#"$source_dir/"}
    blocks=$work/blocks/$name
    mkdir -p "$blocks"
    awk -v out="$blocks" '
        /^```/ {
            if (inside) { inside = 0; close(file); next }
            inside = 1; n++
            file = sprintf("%s/%03d", out, n)
            printf "" > file
            marker = "none"
            if (previous ~ /^<!-- example: .* -->$/) {
                marker = previous
                sub(/^<!-- example: /, "", marker)
                sub(/ -->$/, "", marker)
            }
            print NR "\t" marker > (out "/index")
            next
        }
        inside { print > file; next }
        NF { previous = $0 }
    ' "$doc"
    [ -f "$blocks/index" ] || continue
    dir=$work/readers/$name
    make_reader_directory "$dir"
    n=0
    while IFS=$'\t' read -r line marker; do
        n=$((n + 1))
        if [ "$marker" = none ]; then
            fail "$name line $line: an example block without a marker saying what it is"
            continue
        fi
        run_block "$name" "$line" "$marker" "$(printf '%s/%03d' "$blocks" "$n")" "$dir"
    done <"$blocks/index"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures example(s) failed"
    exit 1
fi
