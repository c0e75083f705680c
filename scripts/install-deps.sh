#!/usr/bin/env bash
# Installs every Debian package the project needs; quiet and quick when all is there.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config clang-format clang-tidy
    clang libclang-rt-dev # the fuzz targets: libFuzzer and the sanitizer runtimes
    qt6-base-dev
    qt6-websockets-dev # the trainer's web console
    qt6-l10n-tools # lupdate, for the report's translations (scripts/update-translations.sh)
    libgtest-dev libgmock-dev libbenchmark-dev
    libsqlite3-dev sqlite3 libsodium-dev
    xvfb xauth xdotool x11vnc imagemagick
    socat procps # the control socket's end-to-end test: a client, and the station under timeout(1)
    chromium # the console's end-to-end test and screenshots, in a real browser
    libmodbus-dev mbpoll # the plant over Modbus TCP, and a client for its end-to-end test
    fonts-dejavu-core fonts-liberation2
    dpkg-dev lintian systemd # the Debian package: dpkg-shlibdeps, lintian, systemd-analyze
    xserver-xorg-core xserver-xorg-video-dummy # the kiosk's own X server, without a screen
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
