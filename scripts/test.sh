#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: once as built for use,
# once under AddressSanitizer and UndefinedBehaviorSanitizer; then every fuzz target runs
# its checked-in inputs and fuzzes for a few seconds. clang-format and clang-tidy check the
# sources too; their failures and the fuzzers' are reported at the end so that the rest
# still runs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

failed=()
bash scripts/check-format.sh || failed+=(format)

for preset in default asan; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
    if [ "$preset" = default ]; then
        bash scripts/check-tidy.sh build || failed+=(tidy)
        # The Debian package from this build, installed, run, removed and purged here.
        echo "== package"
        started=$SECONDS
        { bash scripts/package.sh && bash tests/package/install.sh build/package/vantor-station_*_amd64.deb; } ||
            failed+=(package)
        echo "== package: $((SECONDS - started)) s"
    fi
done

bash scripts/fuzz.sh "${FUZZ_SECONDS:-10}" || failed+=(fuzz)

if [ ${#failed[@]} -ne 0 ]; then
    echo "== failed checks: ${failed[*]}" >&2
    exit 1
fi
