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

# Everything the default preset configures with, and what the program needs at run time.
# shellcheck source=tools/packages.sh
source "$root/tools/packages.sh"
bash "$root/tools/install-missing.sh" "${build_packages[@]}" "${run_packages[@]}"

cd "$root"
cmake --preset default
cmake --build --preset default --target tavrin -j "$(nproc)"
exec "$root/build/default/windows/tavrin"
