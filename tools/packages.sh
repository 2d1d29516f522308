# shellcheck shell=bash
# Sourced by the set-up scripts: the one list of Debian packages that building and starting the
# program needs, so that tools/run.sh and tools/test.sh can never disagree about it. test.sh
# adds its test tools to it.
#   build_packages   compiler, CMake and every library the default preset configures with
#   run_packages     what the program needs at run time: Qt's own translations, the Wayland
#                    plugin, fonts for the Chinese and the Latin texts
build_packages=(build-essential cmake ninja-build git pkg-config
    qt6-base-dev libgl-dev libbenchmark-dev libsodium-dev libzip-dev libfreexl-dev
    libboost-dev)
run_packages=(qt6-translations-l10n qt6-wayland fonts-wqy-zenhei fonts-liberation2)
