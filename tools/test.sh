#!/usr/bin/env bash
# Builds and runs every test on a Debian 12 machine, installing what is missing first: the
# formatting check, the ci preset (warnings as errors), the asan preset (address and
# undefined-behaviour sanitizers), a short run of each libFuzzer target, and then the Windows
# cross-build with its suites and the gathered program under Wine (tools/test-windows.sh).
set -euo pipefail
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."

# What building the program needs, and the test tools: clang with libFuzzer for the fuzz
# preset, clang-format for the formatting check, the packaging checks' tools (the record-file
# type's among them), and an X server, window manager and xdotool with xclip for the checks that
# drive real windows.
# shellcheck source=tools/packages.sh
source tools/packages.sh
packages=("${build_packages[@]}" "${run_packages[@]}" clang libclang-rt-14-dev clang-format
          desktop-file-utils appstream dpkg-dev file poppler-utils
          shared-mime-info xdg-utils libfile-mimeinfo-perl
          xvfb openbox x11-utils xdotool xclip python3)
bash tools/install-missing.sh "${packages[@]}"

# Every C++ file as the project's .clang-format lays it out; a file that differs fails the run.
echo "=== format ==="
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "=== format: every file as .clang-format lays it out"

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
