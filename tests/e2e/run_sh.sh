#!/usr/bin/env bash
# scripts/run.sh as a new user meets it: --help prints the script's own options and starts,
# installs and builds nothing; started at the top of a checkout, the station's files stay
# out of git status.
#   run_sh.sh path/to/vantor-station SOURCE_DIR
# Exit code 77 (skipped) when there is no Xvfb, xauth or git.
set -euo pipefail
station=$(realpath "${1:?usage: run_sh.sh path/to/vantor-station SOURCE_DIR}")
source_dir=$(realpath "${2:?usage: run_sh.sh path/to/vantor-station SOURCE_DIR}")
for tool in Xvfb xauth git; do
    command -v "$tool" >/dev/null || { echo "$tool not installed"; exit 77; }
done
# shellcheck source=SCRIPTDIR/station_screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/station_screen.sh"
work=$(mktemp -d)
run_pid=""
trap '[ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null; close_session; rm -rf "$work"' EXIT

fail() {
    echo "$1"
    exit 1
}

# --help, with every program the script could start standing in as one that says it ran.
mkdir "$work/stubs"
for tool in Xvfb x11vnc xauth apt-get sudo dpkg-query cmake; do
    printf '#!/bin/sh\ntouch "%s/ran-%s"\nexit 1\n' "$work" "$tool" >"$work/stubs/$tool"
    chmod +x "$work/stubs/$tool"
done
said=$(env -u DISPLAY PATH="$work/stubs:$PATH" bash "$source_dir/scripts/run.sh" --help 2>&1) ||
    fail "scripts/run.sh --help failed: $said"
[[ $said == *--vnc-port* && $said == *"vantor-station --help"* ]] ||
    fail "scripts/run.sh --help did not give its own options: $said"
ran=$(cd "$work" && ls ran-* 2>/dev/null || true)
[ -z "$ran" ] || fail "scripts/run.sh --help started: ${ran//ran-/}"

# A checkout with the project's .gitignore and scripts, the station started at its top.
checkout=$work/checkout
git init -q "$checkout"
cp -r "$source_dir/.gitignore" "$source_dir/scripts" "$checkout/"
git -C "$checkout" add -A
git -C "$checkout" -c user.name=test -c user.email=test@localhost commit -qm checkout
open_session "$work"
(cd "$checkout" && VANTOR_STATION=$station exec bash scripts/run.sh) >"$work/run.log" 2>&1 &
run_pid=$!
for _ in $(seq 600); do
    [ -S "$checkout/vantor.sock" ] && break
    kill -0 "$run_pid" 2>/dev/null || fail "the station ended: $(cat "$work/run.log")"
    sleep 0.1
done
[ -S "$checkout/vantor.sock" ] || fail "the station made no control socket: $(cat "$work/run.log")"
kill -TERM "$run_pid"
wait "$run_pid" || true
run_pid=""
[ -f "$checkout/Vantor.ini" ] && [ -d "$checkout/sessions" ] ||
    fail "the station kept no files in the checkout: $(ls -A "$checkout")"
untracked=$(git -C "$checkout" status --porcelain --untracked-files=all)
[ -z "$untracked" ] || fail "git status shows the station's files: $untracked"
echo "ok"
