#!/usr/bin/env bash
# Builds the Windows program and its suites (tools/build-windows.sh) and runs the suites under
# Wine through CTest, on a private X display: Wine's windows, even the hidden one every Qt
# program's event loop makes, need a display, and the widget suites draw on Qt's offscreen
# platform in it.
#   bash tools/test-windows.sh             # every suite
#   bash tools/test-windows.sh -R tst_eng  # further ctest arguments pick the suites
set -euo pipefail
export LC_ALL=C.UTF-8

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${JOBS:-2}
cache=${TAVRIN_CACHE:-$HOME/.cache/tavrin}

bash "$root/tools/build-windows.sh"
bash "$root/tools/install-missing.sh" xvfb openbox x11-utils xdotool xclip fonts-wqy-zenhei fonts-dejavu-core \
    fonts-arphic-uming icoutils msitools

# Qt's offscreen platform on Windows reads its fonts from one folder (QT_QPA_FONTDIR, which the
# windows test preset names), not from the system, and stands in for a family it lacks with the
# first font there that has the script. The folder holds WenQuanYi Zen Hei alone, the face that
# stands in for the program's on Linux, so that the suites measure the same glyphs on both.
# A copy: Wine shows a symbolic link as a link to a Unix path, which Qt takes for a broken link.
rm -rf "$cache/fonts"
mkdir -p "$cache/fonts"
cp /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc "$cache/fonts/"

# The Wine prefix the windows test preset names, made once.
export WINEPREFIX=$cache/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== Making the Wine prefix $WINEPREFIX"
    nice -n 19 wineboot -i
    wineserver -w
fi
# Chinese Windows has SimSun (宋体) and SimHei (黑体), the faces the program names; Wine has
# neither, and Qt's fallback for them found the host's WenQuanYi Zen Hei, which at 9 to 16 pixels
# asks for black-and-white hinted drawing that drops strokes. Wine's font replacements stand in
# for them, as Chinese Windows provides them: a Song face with bitmaps for small sizes, as SimSun
# has, and the Hei face.
if [ ! -f "$WINEPREFIX/tavrin-fonts" ]; then
    for face in SimSun 宋体 NSimSun 新宋体; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d 'AR PL UMing CN' /f
    done
    for face in SimHei 黑体; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d 'WenQuanYi Zen Hei' /f
    done
    wineserver -w
    touch "$WINEPREFIX/tavrin-fonts"
fi

# Every run starts from a prefix without the program's settings and data: a suite or a check
# that left a list open there would open it in every window after it. Nor with the locks of the
# lists a check left open when its Wine was ended: Wine gives the program the same process id
# at each start, so the lock would look held by a running program.
for user in "$WINEPREFIX"/drive_c/users/*/AppData/Roaming; do
    [ -d "$user" ] && rm -rf "$user/Tavrin" "$user"/tst_* "$user/qttest"
done
rm -f "$WINEPREFIX"/drive_c/users/*/Temp/tavrin-*.lock

# shellcheck source=private-display.sh
source "$root/tools/private-display.sh"
trap stop_private_display EXIT
start_private_display

cd "$root"
start=$(date +%s)
status=0
nice -n 19 ctest --preset windows -j "$jobs" "$@" || status=$?
wineserver -k || true
# With no suites picked, the gathered program itself: shown, pressed and saved through real
# X events under Wine.
if [ $# -eq 0 ]; then
    program=$(ls -d "$root"/build/windows/Tavrin-*-windows-x64/tavrin.exe | head -n 1)
    echo "== $program under Wine"
    bash "$root/tests/windows/check_windows_smoke.sh" "$program" "$root/tools" || status=$?
    echo "== the floating button of $program under Wine"
    bash "$root/tests/windows/check_windows_floating.sh" "$program" "$root/tools" || status=$?
    # The certificate check of the command line, its verdict through a redirected output.
    verdict=$(wine "$program" --verify "Z:$root/tests/windows/certificates/sample.txt" 2>/dev/null |
              tr -d '\r') || true
    echo "== tavrin.exe --verify under Wine: '$verdict'"
    [[ $verdict == "证书有效" ]] || status=1
    # The same in a console, the output not redirected: a batch file run by Wine's cmd in a
    # terminal (script gives it one; Wine's console draws in it with escape sequences, taken
    # out). The batch waits for the program, so the answer comes before the exit code the next
    # line shows.
    # A machine that can make no terminal (a chroot without /dev/pts) skips it, saying so.
    terminal=$(script -qec 'echo terminal' /dev/null </dev/null 2>/dev/null | tr -d '\r') || true
    if [[ $terminal != terminal ]]; then
        echo "== tavrin.exe --verify under Wine in a console: skipped, no terminal can be made here"
    else
        batch=$(mktemp --suffix=.cmd)
        printf '@echo off\r\n"%s" --verify "%s"\r\necho exit code %%ERRORLEVEL%%\r\n' \
            "$(winepath -w "$program")" "$(winepath -w "$root/tests/windows/certificates/sample.txt")" \
            >"$batch"
        shown=$(script -qec "wine cmd /c $(winepath -w "$batch" | sed 's/\\/\\\\/g')" /dev/null \
                2>/dev/null | tr -d '\r' | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' |
                grep -v 'wine32\|multiarch\|dpkg --add\|apt-get install') || true
        rm -f "$batch"
        echo "== tavrin.exe --verify under Wine in a console:"
        sed 's/^/  | /' <<<"$shown"
        [[ $shown == *"证书有效"$'\n'"exit code 0"* ]] || status=1
    fi
    # The fairness check of the command line, on a record of each of 1 to 10 five times.
    record=$(mktemp --suffix=.rand)
    for _ in 1 2 3 4 5; do printf '%s ' {1..10}; done >"$record"
    stats=$(wine "$program" --stats "Z:$record" --min 1 --max 10 --precision 1 2>/dev/null |
            tr -d '\r') || true
    rm -f "$record"
    echo "== tavrin.exe --stats under Wine:"
    echo "$stats"
    [[ $stats == "数的个数 = 50"$'\n'"χ² = 0"$'\n'"自由度 = 9"$'\n'"p = 1"$'\n'"与公平抽取相符" ]] ||
        status=1
    # The installer, in a Wine prefix of its own: over an older release (the same folder,
    # packaged with a lower version), then the installed program, a record file opened through
    # its file type, and a silent uninstall.
    release=$(sed -n 's/^set(TAVRIN_RELEASE "\(.*\)")$/\1/p' "$root/CMakeLists.txt")
    older=$(mktemp -d)
    bash "$root/packaging/windows/make-msi.sh" "$(dirname "$program")" 0.0.1 \
        "$root/build/windows/build/windows/tavrin.ico" "$older/Tavrin-0.0.1-windows-x64.msi"
    echo "== The installer under Wine"
    bash "$root/tests/windows/check_msi.sh" "$(dirname "$program").msi" \
        "$older/Tavrin-0.0.1-windows-x64.msi" "$release" "$root/tools" || status=$?
    rm -rf "$older"
fi
echo "== Windows suites under Wine: $(( $(date +%s) - start )) s"
exit "$status"
