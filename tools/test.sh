#!/usr/bin/env bash
# Builds and runs every test on a Debian 12 machine, installing what is missing first:
# the ci preset (warnings as errors), the asan preset (address and undefined-behaviour
# sanitizers), a short run of each libFuzzer target, and then the Windows cross-build with its
# suites and the gathered program under Wine (tools/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build git clang libclang-rt-14-dev
          qt6-base-dev qt6-translations-l10n libgl-dev libbenchmark-dev
          fonts-wqy-zenhei desktop-file-utils appstream dpkg-dev file poppler-utils
          shared-mime-info xdg-utils libfile-mimeinfo-perl
          xvfb openbox x11-utils xdotool pkg-config libsodium-dev libquazip1-qt6-dev libfreexl-dev
          libboost-dev python3)
bash tools/install-missing.sh "${packages[@]}"

jobs=$(nproc)
for preset in ci asan fuzz; do
    echo "=== $preset ==="
    start=$SECONDS
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
    echo "=== $preset: $((SECONDS - start)) s"
done

echo "=== windows ==="
start=$SECONDS
JOBS=$jobs bash tools/test-windows.sh
echo "=== windows: $((SECONDS - start)) s"
