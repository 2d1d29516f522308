#!/usr/bin/env bash
# The voice of 朗读结果 for real: speech-dispatcher of its own, started in a private folder with
# espeak-ng and ALSA's null device as its sound card, is given a press by the program's speaker;
# its log must show the press spoken in Mandarin and its sound sent out. Skipped when the machine
# has no speech-dispatcher or no Mandarin voice.
#   check_speech.sh SPEAKONCE
set -euo pipefail
export LC_ALL=C.UTF-8
speakonce=$1
if ! command -v speech-dispatcher >/dev/null || [ ! -e /etc/speech-dispatcher/speechd.conf ]; then
    echo "skipped: speech-dispatcher is not installed"
    exit 77
fi
work=$(mktemp -d)
cleanup() {
    local pidfile=$work/run/speech-dispatcher/pid/speech-dispatcher.pid
    if [ -s "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/run" "$work/config/speech-dispatcher" "$work/log"
chmod 700 "$work/run"
{
    cat /etc/speech-dispatcher/speechd.conf
    printf 'AudioOutputMethod "alsa"\nAudioALSADevice "null"\nDefaultModule espeak-ng\n'
    printf 'LogDir "%s"\nLogLevel 4\nCustomLogFile "protocol" "%s/protocol.log"\n' "$work/log" "$work/log"
} >"$work/config/speech-dispatcher/speechd.conf"
# Under AddressSanitizer libspeechd's reading of the voice list (strstr over the rest of a reply of
# some two thousand voices, for each line) takes quadratic time in the interceptor's checks.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strstr=0
# The system libraries' leaks that the suites leave out (libspeechd's voice list among them).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(dirname "${BASH_SOURCE[0]}")/lsan.supp:print_suppressions=0}
set +e
HOME=$work XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen \
    "$speakonce"
code=$?
set -e
if [ "$code" = 77 ]; then
    echo "skipped: no Mandarin voice here"
    exit 77
fi
[ "$code" = 0 ] || { echo "the speaker failed ($code)" >&2; exit 1; }
log=$work/log/speech-dispatcher.log protocol=$work/log/protocol.log
grep -q 'SYNTHESIS_VOICE Chinese (Mandarin' "$protocol" ||
    { echo "no Mandarin voice was chosen" >&2; grep 'SET SELF' "$protocol" >&2; exit 1; }
grep -qF '|3 号，张三' "$protocol" || { echo "speech-dispatcher was not given the press" >&2; exit 1; }
grep -q 'samples to audio' "$log" || { echo "nothing was spoken" >&2; tail -20 "$log" >&2; exit 1; }
echo "spoken: $(grep -c 'samples to audio' "$log") blocks of sound"
