# shellcheck shell=bash
# Sourced by the set-up scripts: the one list of Debian packages that building and starting the
# program needs, so that tools/run.sh and tools/test.sh can never disagree about it. test.sh
# adds its test tools to it.
#   build_packages   compiler, CMake and every library the default preset configures with
#   run_packages     what the program needs at run time: Qt's own translations, the Wayland
#                    plugin, fonts for the Chinese and the Latin texts, and the voice of 朗读结果
#                    (Qt TextToSpeech's speech-dispatcher plugin, speech-dispatcher, espeak-ng)
build_packages=(build-essential cmake ninja-build git pkg-config
    qt6-base-dev libgl-dev libbenchmark-dev libsodium-dev libzip-dev libfreexl-dev
    libboost-dev qt6-speech-dev
    # Qt TextToSpeech's CMake files ask for QmlIntegration, which qt6-speech-dev does not pull in.
    qt6-declarative-dev)
run_packages=(qt6-translations-l10n qt6-wayland fonts-wqy-zenhei fonts-liberation2
    qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng espeak-ng)
