#!/usr/bin/env bash
# Builds the libFuzzer targets (clang; every library of the project instrumented, under
# ASan and UBSan) in build-fuzz and runs each for SECONDS (default 60). Each run starts
# with every checked-in input of its target: the seeds in fuzz/corpus/TARGET and the
# inputs that once failed in fuzz/regressions/TARGET. New inputs go to a scratch copy of
# the seeds, which is dropped at the end. An input that fails is copied into
# fuzz/regressions/TARGET, to be checked in with its fix, and the script fails.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
targets=("${@:2}")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(settings_fuzz script_fuzz recipes_fuzz recipe_page_fuzz text_fuzz modbus_fuzz
        console_http_fuzz journal_fuzz exercise_fuzz)
fi
build=${VANTOR_FUZZ_BUILD:-build-fuzz}

bash scripts/install-deps.sh

# -O1 as libFuzzer's own documentation builds; no NDEBUG, line tables for the reports.
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DVANTOR_FUZZ=ON -DVANTOR_GUI=OFF -DVANTOR_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

# The targets write their files below TMPDIR; in memory when possible, as SQLite syncs
# every change to disk.
scratch=$(mktemp -d -p /dev/shm vantor-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
failed=()
for target in "${targets[@]}"; do
    work="$scratch/$target"
    mkdir -p "$work/corpus" "$work/artifacts" "$work/tmp"
    if [ -d "fuzz/corpus/$target" ]; then
        cp -R "fuzz/corpus/$target/." "$work/corpus/"
    fi
    # The scenario scripts are seeds of the script runner's fuzzer too.
    if [ "$target" = script_fuzz ]; then
        cp tests/sim/*.vsim "$work/corpus/"
    fi
    corpora=("$work/corpus")
    if [ -d "fuzz/regressions/$target" ]; then
        corpora+=("fuzz/regressions/$target")
    fi

    echo "== $target: ${seconds}s"
    status=0
    TMPDIR="$work/tmp" "$build/bin/$target" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
        "${corpora[@]}" >"$work/log" 2>&1 || status=$?
    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$work/log" || true
    grep -E '^stat::number_of_executed_units' "$work/log" || true
    if [ "$status" -eq 0 ]; then
        continue
    fi

    failed+=("$target")
    tail -n 60 "$work/log" >&2
    mkdir -p "fuzz/regressions/$target"
    found=0
    for input in "$work"/artifacts/*; do
        [ -f "$input" ] || continue
        found=1
        cp "$input" "fuzz/regressions/$target/"
        echo "== $target failed on fuzz/regressions/$target/$(basename "$input")" >&2
        # A CI machine is gone afterwards: the log keeps the input.
        if [ "$(stat -c %s "$input")" -le 4096 ]; then
            echo "   base64: $(base64 -w0 "$input")" >&2
        fi
    done
    [ "$found" -eq 1 ] || echo "== $target failed (status $status) without an input" >&2
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "== fuzzing failed: ${failed[*]}" >&2
    exit 1
fi
