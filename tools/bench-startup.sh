#!/usr/bin/env bash
# Start-up time and idle memory of Tavrin beside two yardsticks built in the same tree: a plain copy
# of its windows (the same layouts, widgets, texts, fonts and icon, none of the logic) and a
# minimal Qt Widgets window.
#   bash tools/bench-startup.sh [RUNS] [BUILD_DIR]
# RUNS (default 10) rounds each start the three programs once, the order turning every round, on one
# private Xvfb display with openbox managing the windows. bench_window_probe spawns a program and
# times it from just before the spawn to the moment its top-level window is viewable (mapped, frame
# included), leaves it idle (BENCH_IDLE_MS, default 1000 ms), reads VmRSS, then closes the window
# the way the close button does and waits for the exit. One untimed start of each goes first, so
# that every timed start finds the libraries in the page cache.
# BUILD_DIR (default build/default) is built with the default preset's settings when needed.
# Installs what is missing first, through sudo unless run as root.
set -euo pipefail
export LC_ALL=C.UTF-8

runs=${1:-10}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${2:-$root/build/default}
idle_ms=${BENCH_IDLE_MS:-1000}
# Goals against the plain copy of the windows (what Tavrin's own code adds) and, for the start-up,
# against the minimal window.
startup_goal=1.05
memory_goal=1.10
startup_goal_minimal=1.30

case $runs in
    '' | *[!0-9]* | 0)
        echo "bench-startup: RUNS must be a positive whole number, not '$runs'" >&2
        exit 2
        ;;
esac

# The default preset's build needs and the program's run-time packages (so that it starts as it
# does on a desktop), the Xlib headers for the probe, the X server, the window manager and xprop.
# shellcheck source=tools/packages.sh
source "$root/tools/packages.sh"
packages=("${build_packages[@]}" "${run_packages[@]}" libx11-dev xvfb openbox x11-utils)
bash "$root/tools/install-missing.sh" "${packages[@]}"

targets=(tavrin bench_plain_window bench_minimal_window bench_window_probe)
cd "$root"
case $build in /*) ;; *) build=$root/$build ;; esac
if [ "$build" = "$root/build/default" ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --target "${targets[@]}"
else
    [ -f "$build/CMakeCache.txt" ] || cmake --preset default -B "$build" >/dev/null
    cmake --build "$build" --target "${targets[@]}"
fi
program=$build/windows/tavrin
plain=$build/bench/startup/bench_plain_window
minimal=$build/bench/startup/bench_minimal_window
probe=$build/bench/startup/bench_window_probe
for file in "$program" "$plain" "$minimal" "$probe"; do
    [ -x "$file" ] || { echo "bench-startup: $file was not built" >&2; exit 1; }
done

runtime=$(mktemp -d)
# shellcheck source=tools/private-display.sh
source "$root/tools/private-display.sh"
cleanup() {
    stop_private_display
    rm -rf "$runtime"
}
trap cleanup EXIT
start_private_display || { echo "bench-startup: no private display" >&2; exit 1; }
display=${DISPLAY#:}

# The programs see exactly this environment.
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$runtime
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
chmod 700 "$runtime"

# measure NAME PATH: one start; its figures go to $results as
# "NAME startup_ns cpu_ns rss_kb pss_kb".
results=$runtime/results
# field KEY LINE: the value of KEY=VALUE in the probe's line.
field() { tr ' ' '\n' <<<"$2" | sed -n "s/^$1=//p"; }
measure() {
    local name=$1 path=$2 line
    if ! line=$("$probe" --idle-ms "$idle_ms" -- "$path" 2>"$runtime/stderr"); then
        echo "bench-startup: $name did not show a window:" >&2
        cat "$runtime/stderr" >&2
        exit 1
    fi
    local startup_ns cpu_ns rss_kb pss_kb
    startup_ns=$(field startup_ns "$line")
    cpu_ns=$(field cpu_ns "$line")
    rss_kb=$(field rss_kb "$line")
    pss_kb=$(field pss_kb "$line")
    echo "$name $startup_ns $cpu_ns $rss_kb $pss_kb" >>"$results"
    awk -v name="$name" -v s="$startup_ns" -v c="$cpu_ns" -v r="$rss_kb" -v p="$pss_kb" \
        -v how="$(field status "$line")" 'BEGIN {
        printf "  %-8s start-up %8.2f ms (CPU %7.2f ms)   idle VmRSS %6.1f MB", name, s / 1e6,
            c / 1e6, r / 1024
        printf "   Pss %6.1f MB   %s\n", p / 1024, how
    }'
}

echo "bench-startup: rounds $runs, Xvfb :$display with openbox, idle $idle_ms ms, $(nproc) CPUs"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "warm-up (not counted)"
measure minimal "$minimal"
measure plain "$plain"
measure tavrin "$program"
: >"$results"
names=(tavrin plain minimal)
paths=("$program" "$plain" "$minimal")
for round in $(seq "$runs"); do
    echo "round $round"
    # Each program goes first, second and third in turn.
    for i in 0 1 2; do
        j=$(((round + i) % 3))
        measure "${names[$j]}" "${paths[$j]}"
    done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
if ! kill -0 "$wm" 2>/dev/null; then
    echo "bench-startup: openbox quit during the runs, so later windows went unframed" >&2
    exit 1
fi

# median NAME COLUMN: the median of one column of one program's results
# (2 start-up ns, 3 CPU ns, 4 VmRSS kB, 5 Pss kB).
median() {
    awk -v name="$1" -v column="$2" '$1 == name { print $column }' "$results" | sort -n |
        awk '{ v[NR] = $1 }
            END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# compare YARDSTICK START_GOAL MEMORY_GOAL: Tavrin's medians beside one yardstick's, with the
# goals that are not empty.
compare() {
    awk -v name="$1" -v runs="$runs" -v sgoal="$2" -v mgoal="$3" \
        -v ts="$(median tavrin 2)" -v ys="$(median "$1" 2)" \
        -v tc="$(median tavrin 3)" -v yc="$(median "$1" 3)" \
        -v tr="$(median tavrin 4)" -v yr="$(median "$1" 4)" \
        -v tp="$(median tavrin 5)" -v yp="$(median "$1" 5)" 'BEGIN {
        printf "\nmedians of %d starts each      tavrin  %8s   ratio\n", runs, name
        sratio = ts / ys
        mratio = tr / yr
        printf "start-up to viewable (ms)   %8.2f  %8.2f  %6.3f", ts / 1e6, ys / 1e6, sratio
        if (sgoal != "")
            printf "   goal <= %.2f  %s", sgoal, sratio <= sgoal ? "met" : "NOT met"
        printf "\nidle VmRSS (MB)             %8.1f  %8.1f  %6.3f", tr / 1024, yr / 1024, mratio
        if (mgoal != "")
            printf "   goal <= %.2f  %s", mgoal, mratio <= mgoal ? "met" : "NOT met"
        printf "\n"
        if (tc > 0 && yc > 0)
            printf "CPU until viewable (ms)     %8.2f  %8.2f  %6.3f\n", tc / 1e6, yc / 1e6, tc / yc
        if (tp > 0 && yp > 0)
            printf "idle Pss (MB)               %8.1f  %8.1f  %6.3f\n", tp / 1024, yp / 1024, tp / yp
    }'
}
compare plain "$startup_goal" "$memory_goal"
compare minimal "$startup_goal_minimal" ""
