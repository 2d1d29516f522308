#!/usr/bin/env bash
# Builds Tavrin and starts it. On a fresh Debian 12 desktop it first installs what is missing
# (compiler, CMake, Qt 6 with its Chinese translations, a CJK font), through sudo unless run as
# root. Needs a graphical session: with no display it says so and stops.
set -euo pipefail

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "tavrin: no display (DISPLAY and WAYLAND_DISPLAY are empty); run this from a desktop session." >&2
    exit 1
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Everything the default preset configures with, plus what the program needs at run time: Qt's
# own translations, the Wayland plugin, and fonts for Chinese and for the Latin texts.
packages=(build-essential cmake ninja-build git pkg-config qt6-base-dev qt6-translations-l10n qt6-wayland
    libbenchmark-dev libsodium-dev libquazip1-qt6-dev libfreexl-dev fonts-wqy-zenhei fonts-liberation2)
bash "$root/tools/install-missing.sh" "${packages[@]}"

cd "$root"
cmake --preset default
cmake --build --preset default --target tavrin -j "$(nproc)"
exec "$root/build/default/windows/tavrin"
