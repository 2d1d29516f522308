# shellcheck shell=bash
# Sourced by the scripts that run Tavrin on a real X server: starts Xvfb on the first free display
# from :90 on, with openbox managing (and framing) its windows as on a desktop.
#   start_private_display   sets DISPLAY, xserver and wm (the two process ids); returns non-zero
#                           with a message, and what the two programs printed, on standard error
#                           when it cannot
#   stop_private_display    ends both
# Needs xvfb, openbox and x11-utils (xprop, xdpyinfo).

xserver="" wm="" display_logs=""

# Starts Xvfb on the first free display and waits until it answers a client. The display is ours
# once its lock file names our server; a server that lost the number to another one starting at
# the same moment gives up, and the next number is tried, as it is when a server exits or does
# not answer within 10 s. Its socket appears before it accepts clients, so only an answer counts.
start_private_server() {
    local n owner
    for n in $(seq 90 120); do
        { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$display_logs/Xvfb.log" 2>&1 &
        xserver=$!
        for _ in $(seq 200); do
            kill -0 "$xserver" 2>/dev/null || break
            owner=$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock" || true)
            if [ "$owner" = "$xserver" ] && DISPLAY=:$n xdpyinfo >/dev/null 2>&1; then
                export DISPLAY=:$n
                return 0
            fi
            sleep 0.05
        done
        kill "$xserver" 2>/dev/null || true
        wait "$xserver" 2>/dev/null || true
        xserver=""
    done
    return 1
}

# Starts openbox and waits until it announces itself on the root window, which it does once it
# manages the screen.
start_private_wm() {
    openbox >"$display_logs/openbox.log" 2>&1 &
    wm=$!
    for _ in $(seq 200); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            sleep 0.5
            return 0
        fi
        kill -0 "$wm" 2>/dev/null || break
        sleep 0.05
    done
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
    wm=""
    return 1
}

start_private_display() {
    local attempt
    for attempt in 1 2 3; do
        display_logs=$(mktemp -d)
        if start_private_server; then
            start_private_wm && return 0
            echo "openbox did not start on $DISPLAY (attempt $attempt)" >&2
        else
            echo "could not start Xvfb on a free display in :90-:120 (attempt $attempt)" >&2
        fi
        sed 's/^/  | /' "$display_logs"/*.log >&2 2>/dev/null || true
        stop_private_display
    done
    return 1
}

stop_private_display() {
    [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
    [ -z "$xserver" ] || kill "$xserver" 2>/dev/null || true
    wait 2>/dev/null || true
    [ -z "$display_logs" ] || rm -rf "$display_logs"
    wm="" xserver="" display_logs=""
}
