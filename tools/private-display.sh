# Sourced by the scripts that run Tavrin on a real X server: starts Xvfb on the first free display
# from :90 on, with openbox managing (and framing) its windows as on a desktop.
#   start_private_display   sets DISPLAY, xserver and wm (the two process ids); returns non-zero
#                           with a message on standard error when it cannot
#   stop_private_display    ends both
# Needs xvfb, openbox and x11-utils (xprop).

xserver="" wm=""

start_private_display() {
    local n owner display=""
    # The display is ours once its lock file names our server; a server that lost the number to
    # another one starting at the same moment gives up, and the next number is tried.
    for n in $(seq 90 120); do
        { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        xserver=$!
        for _ in $(seq 100); do
            owner=$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null || true)
            if [ -e "/tmp/.X11-unix/X$n" ] && [ "$owner" = "$xserver" ]; then
                display=$n
                break
            fi
            kill -0 "$xserver" 2>/dev/null || break
            sleep 0.05
        done
        [ -z "$display" ] || break
        kill "$xserver" 2>/dev/null || true
        wait "$xserver" 2>/dev/null || true
        xserver=""
    done
    if [ -z "$display" ]; then
        echo "could not start Xvfb on a free display in :90-:120" >&2
        return 1
    fi
    export DISPLAY=:$display

    openbox >/dev/null 2>&1 &
    wm=$!
    # openbox announces itself on the root window once it manages the screen.
    for _ in $(seq 200); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            sleep 0.5
            return 0
        fi
        kill -0 "$wm" 2>/dev/null || break
        sleep 0.05
    done
    echo "openbox did not start on $DISPLAY" >&2
    return 1
}

stop_private_display() {
    [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
    [ -z "$xserver" ] || kill "$xserver" 2>/dev/null || true
    wait 2>/dev/null || true
    wm="" xserver=""
}
