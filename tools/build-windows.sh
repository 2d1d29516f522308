#!/usr/bin/env bash
# Cross-builds Tavrin for 64-bit Windows on Debian 12 and gathers it into
# build/windows/Tavrin-<release>-windows-x64/, a .zip of that folder and the installer
# Tavrin-<release>-windows-x64.msi made from it.
#
# From nothing it installs what is missing (MinGW-w64, Wine, the host Qt tools), fetches Debian's
# own source packages of Qt 6.4.2 base, libsodium, libzip and FreeXL and builds them for Windows
# into ~/.cache/tavrin (TAVRIN_CACHE), where later runs find them and reuse them as they are.
# The machine's apt configuration is never changed: the sources come through a private source
# list and lists folder under the cache, and nothing is upgraded.
#
#   bash tools/build-windows.sh            # everything, then the zip
#   JOBS=1 bash tools/build-windows.sh     # parallel jobs (default 2), run at the lowest priority
set -euo pipefail
export LC_ALL=C.UTF-8

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${TAVRIN_CACHE:-$HOME/.cache/tavrin}
jobs=${JOBS:-2}
triplet=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64-x86_64.cmake
qt_version=6.4.2
qt_prefix=$cache/qt-$qt_version-mingw-x86_64
deps_prefix=$cache/deps-mingw-x86_64
srcdir=$cache/src
low=(nice -n 19)

log() { printf '== %s\n' "$*"; }

# One run at a time builds in the cache: a second run (a test beside a build, say) waits here
# for the first instead of removing the Qt build it is making. The lock is let go once the cache
# is complete, before Tavrin itself is built.
mkdir -p "$cache"
exec 9> "$cache/lock"
if ! flock -n 9; then
    log "another run is building in $cache; waiting for it"
    flock 9
fi

# --- 1. What the build needs on the host -----------------------------------------------------
bash "$root/tools/install-missing.sh" \
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev mingw-w64-tools \
    cmake ninja-build pkgconf dpkg-dev xz-utils zip autoconf automake libtool \
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libboost-dev \
    wine wine64 icoutils wixl msitools

# --- 2. Debian's source packages, through a private apt configuration ------------------------
apt_dir=$cache/apt
apt_opts=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
    -o "APT::Sandbox::User=root"
)
# machine_sources: the machine's own Debian entries (deb822 .sources files and one-line
# sources.list entries) written again as deb-src entries in deb822 form.
machine_sources() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*deb/ && /(^|\n)Enabled: *no/ == 0 {
                 out = ""; n = split($0, lines, "\n")
                 for (i = 1; i <= n; i++) {
                     if (lines[i] ~ /^#/) continue
                     if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
                     out = out lines[i] "\n"
                 }
                 printf "%s", out; print ""
             }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk '$1 == "deb" {
                 i = 2; signed = ""
                 if ($2 ~ /^\[/) { signed = $2; while ($i !~ /\]$/) i++; i++ }
                 uri = $i; suite = $(i + 1); comps = ""
                 for (j = i + 2; j <= NF; j++) comps = comps (comps ? " " : "") $j
                 printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uri, suite, comps
                 if (match(signed, /signed-by=[^] ]+/))
                     printf "Signed-By: %s\n", substr(signed, RSTART + 10, RLENGTH - 10)
                 print ""
             }' "$f"
    done
}
fetch_source() {  # fetch_source PACKAGE VERSION-GLOB: unpacks Debian's source into $srcdir
    local package=$1
    if compgen -G "$srcdir/$package-$2/debian" > /dev/null; then
        return
    fi
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d" "$srcdir"
    : > "$apt_dir/sources.list"
    if [ ! -f "$apt_dir/updated" ]; then
        # The same archives and suites as the machine's own entries, for sources.
        machine_sources > "$apt_dir/sources.list.d/debian-src.sources"
        [ -s "$apt_dir/sources.list.d/debian-src.sources" ] \
            || { echo "build-windows: no Debian archive in this machine's apt sources" >&2; exit 1; }
        apt-get "${apt_opts[@]}" update -q
        touch "$apt_dir/updated"
    fi
    (cd "$srcdir" && apt-get "${apt_opts[@]}" source -q --download-only "$package" \
        && dpkg-source -x --no-check "$package"_*.dsc)
}

# --- 3. Qt base for Windows -------------------------------------------------------------------
build_qt() {
    if [ -f "$qt_prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ] \
        && [ -f "$qt_prefix/plugins/platforms/qwindows.dll" ]; then
        log "Qt $qt_version for Windows: reusing $qt_prefix"
        return
    fi
    fetch_source qt6-base "$qt_version*"
    local src build start
    src=$(compgen -G "$srcdir/qt6-base-$qt_version*" | head -n1)
    build=$cache/build/qtbase
    start=$(date +%s)
    log "Qt $qt_version for Windows: building into $qt_prefix"
    rm -rf "$build"
    # Only what Tavrin uses: Core, Gui, Widgets, PrintSupport, Test, the Windows and offscreen
    # platform plugins and the image formats. Print support links only with Direct2D on (the
    # separate Direct2D platform plugin stays off); Debian's source has no wintab, so no tablets;
    # the offscreen plugin needs FreeType, taken from Qt's own copy.
    "${low[@]}" cmake -G Ninja -S "$src" -B "$build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_PREFIX_PATH="$qt_prefix" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DBUILD_SHARED_LIBS=ON \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
        -DINPUT_opengl=no -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_openssl=OFF \
        -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF \
        -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_zlib=ON -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_testlib=ON -DFEATURE_printsupport=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON
    "${low[@]}" cmake --build "$build" --parallel "$jobs"
    "${low[@]}" cmake --install "$build"
    log "Qt $qt_version for Windows: built in $(( $(date +%s) - start )) s"
    rm -rf "$build"
}

# --- 4. The libraries Debian does not ship for MinGW ------------------------------------------
# zlib comes from libz-mingw-w64-dev; libsodium, libzip (.xlsx class lists) and FreeXL (.xls)
# are built here from Debian's sources.

build_sodium() {  # libsodium, from Debian's source, as a DLL
    if [ -f "$deps_prefix/lib/pkgconfig/libsodium.pc" ]; then
        log "libsodium for Windows: reusing $deps_prefix"
        return
    fi
    fetch_source libsodium "1.0.18*"
    local src build
    src=$(compgen -G "$srcdir/libsodium-1.0.18*" | head -n1)
    build=$cache/build/libsodium
    rm -rf "$build" && mkdir -p "$(dirname "$build")" && cp -a "$src" "$build"
    log "libsodium for Windows: building into $deps_prefix"
    # Debian's source is the release's tree without configure: autoreconf makes it, as the
    # package's own build does.
    (cd "$build" && "${low[@]}" autoreconf -fi \
        && "${low[@]}" ./configure -q --host=$triplet --prefix="$deps_prefix" \
            --disable-static --enable-shared CC=$triplet-gcc-posix \
        && "${low[@]}" make -s -j "$jobs" && make -s install)
    rm -rf "$build"
}

build_zip() {  # libzip, from Debian's source, as a DLL over MinGW's zlib
    if [ -f "$deps_prefix/lib/pkgconfig/libzip.pc" ]; then
        log "libzip for Windows: reusing $deps_prefix"
        return
    fi
    fetch_source libzip "1.7.3*"
    local src build
    src=$(compgen -G "$srcdir/libzip-1.7.3*" | head -n1)
    build=$cache/build/libzip
    rm -rf "$build"
    log "libzip for Windows: building into $deps_prefix"
    # Only deflate, which workbooks use, and none of the encryption, tools or tests.
    "${low[@]}" cmake -G Ninja -S "$src" -B "$build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps_prefix" \
        -DBUILD_SHARED_LIBS=ON \
        -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
        -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
        -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
    "${low[@]}" cmake --build "$build" --parallel "$jobs"
    cmake --install "$build"
    rm -rf "$build"
}

# FreeXL, from Debian's source, as a static library. Its iconv is the project's shim over
# Windows' code-page conversion (tools/freexl-windows/), compiled into the library, which also
# makes its fopen take UTF-8 names. Its one C file needs no configure: the shim's headers stand
# for iconv's and the only line config.h gives it is the version. Rebuilt when the shim changes.
build_freexl() {
    local shim=$root/tools/freexl-windows stamp=$deps_prefix/lib/freexl-shim.sha256 sum
    sum=$(cat "$shim"/* | sha256sum | cut -d' ' -f1)
    if [ -f "$deps_prefix/lib/pkgconfig/freexl.pc" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$sum" ]; then
        log "FreeXL for Windows: reusing $deps_prefix"
        return
    fi
    fetch_source freexl "1.0.6*"
    local src build cc=$triplet-gcc-posix
    src=$(compgen -G "$srcdir/freexl-1.0.6*" | head -n1)
    build=$cache/build/freexl
    rm -rf "$build" && mkdir -p "$build" "$deps_prefix/lib/pkgconfig" "$deps_prefix/include"
    log "FreeXL for Windows: building into $deps_prefix"
    printf '#define VERSION "1.0.6"\n' > "$build/config.h"
    "${low[@]}" $cc -O2 -I"$build" -I"$src/headers" -I"$shim" -include "$shim/utf8-fopen.h" \
        -c "$src/src/freexl.c" -o "$build/freexl.o"
    "${low[@]}" $cc -O2 -Wall -Wextra -c "$shim/iconv.c" -o "$build/iconv.o"
    rm -f "$deps_prefix/lib/libfreexl.a"
    $triplet-gcc-ar-posix rcs "$deps_prefix/lib/libfreexl.a" "$build/freexl.o" "$build/iconv.o"
    cp "$src/headers/freexl.h" "$deps_prefix/include/"
    printf '%s\n' "prefix=$deps_prefix" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' '' \
        'Name: freexl' 'Description: reading Excel 97-2003 workbooks' 'Version: 1.0.6' \
        'Libs: -L${libdir} -lfreexl' 'Cflags: -I${includedir}' \
        > "$deps_prefix/lib/pkgconfig/freexl.pc"
    printf '%s\n' "$sum" > "$stamp"
    rm -rf "$build"
}

# Boost.Math is headers alone, the same for every target: the host's, seen from the Windows
# prefix (the cross-build looks for headers in its own prefixes only).
link_boost() {
    mkdir -p "$deps_prefix/include"
    ln -sfn /usr/include/boost "$deps_prefix/include/boost"
}

# --- 5. Tavrin, and the folder, zip and installer a school installs --------------------------
build_tavrin() {
    log "Tavrin for Windows: building (warnings as errors)"
    (cd "$root" && "${low[@]}" cmake --preset windows \
        -DCMAKE_PREFIX_PATH="$qt_prefix;$deps_prefix" \
        && "${low[@]}" cmake --build --preset windows --parallel "$jobs")
}

gather() {
    local release out dir mingw_gcc
    release=$(sed -n 's/^set(TAVRIN_RELEASE "\(.*\)")$/\1/p' "$root/CMakeLists.txt")
    out=$root/build/windows
    dir=$out/Tavrin-$release-windows-x64
    mingw_gcc=$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")
    rm -rf "$dir" "$dir.zip" "$dir.msi"
    mkdir -p "$dir/platforms" "$dir/styles" "$dir/imageformats" "$dir/translations"
    cp "$out/build/windows/tavrin.exe" "$dir/"
    local dll
    for dll in Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport; do
        cp "$qt_prefix/bin/$dll.dll" "$dir/"
    done
    cp "$deps_prefix"/bin/libsodium-*.dll "$deps_prefix/bin/libzip.dll" "$dir/"
    cp /usr/$triplet/lib/zlib1.dll /usr/$triplet/lib/libwinpthread-1.dll "$dir/"
    cp "$mingw_gcc/libstdc++-6.dll" "$mingw_gcc/libgcc_s_seh-1.dll" "$dir/"
    cp "$qt_prefix/plugins/platforms/qwindows.dll" "$dir/platforms/"
    [ -f "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" ] \
        && cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$dir/styles/"
    cp "$qt_prefix"/plugins/imageformats/*.dll "$dir/imageformats/"
    cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$dir/translations/"
    # Without their symbols: the run-time DLLs come with them, four times their size.
    find "$dir" \( -name '*.dll' -o -name '*.exe' \) -exec $triplet-strip --strip-unneeded {} +
    # Qt finds its plugins and translations beside the program, wherever the folder is unpacked.
    printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' > "$dir/qt.conf"
    (cd "$out" && rm -f "$(basename "$dir").zip" && zip -qr9 "$(basename "$dir").zip" "$(basename "$dir")")
    log "Gathered $dir and $dir.zip ($(du -k "$dir.zip" | cut -f1) KiB)"
    # The installer of the same folder, with the icon the executable carries.
    bash "$root/packaging/windows/make-msi.sh" "$dir" "$release" \
        "$out/build/windows/tavrin.ico" "$dir.msi"
    log "Made $dir.msi ($(du -k "$dir.msi" | cut -f1) KiB)"
}

build_qt
# Qt's Chinese translations, from the host's package of the same version, where QLibraryInfo
# of the cached Qt (and so each suite under Wine) looks for them.
mkdir -p "$qt_prefix/translations"
cp -u /usr/share/qt6/translations/qtbase_zh_CN.qm "$qt_prefix/translations/"
build_sodium
build_zip
build_freexl
link_boost
# The cache is complete: a run waiting for it may go on, while this one builds Tavrin in its own
# tree.
exec 9>&-
build_tavrin
gather
