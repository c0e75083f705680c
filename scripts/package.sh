#!/usr/bin/env bash
# Builds the Debian package from the default build, stripped:
# build/package/vantor-station_VERSION_amd64.deb. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build build --target vantor-station vantor-sim vantor_package_pages
# One package in build/package, the one just made.
rm -f build/package/*.deb
cpack --config build/CPackConfig.cmake
