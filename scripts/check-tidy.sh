#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the project's own sources, with the
# compile commands of a built build directory (default: build). Any warning fails the check.
#   scripts/check-tidy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
db="$build/compile_commands.json"
if [ ! -f "$db" ]; then
    echo "check-tidy: no $db; configure and build first (cmake --preset default)" >&2
    exit 2
fi
export CLANG_TIDY=${CLANG_TIDY:-clang-tidy}
export TIDY_BUILD=$build

# Tracked sources that the build compiles: this leaves out moc output and build directories.
# The fuzz targets are built only with clang, so they borrow a neighbour's flags and get the
# include directories of the libraries they drive.
root="$(pwd -P)/"
mapfile -t files < <(
    git ls-files -- 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' \
        | grep -Fxf <(sed -n "s|^ *\"file\": \"${root}\(.*\)\",\?\$|\1|p" "$db")
    git ls-files -- 'fuzz/*.cpp'
)

echo "== clang-tidy: ${#files[@]} files"
# One file per run, one run per core; a file's findings print together once it is done.
printf '%s\n' "${files[@]}" | xargs -P "${TIDY_JOBS:-$(nproc)}" -n 1 sh -c '
    extra=""
    case $1 in fuzz/*) extra="--extra-arg=-I$PWD/src/core --extra-arg=-I$PWD/src/sim --extra-arg=-I$PWD/src/modbus --extra-arg=-I$PWD/src/console" ;; esac
    out=$("$CLANG_TIDY" -p "$TIDY_BUILD" --quiet --warnings-as-errors="*" $extra "$1" 2>&1) && exit 0
    printf "%s\n" "$out" | grep -v "warnings\? generated\.$"
    exit 1' tidy
