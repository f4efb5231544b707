# Sourced by the scripts that run the viewer on a virtual display (Xvfb).

# start_virtual_display FOLDER: starts Xvfb on a free display with a 1600x1000 screen, its log in
# FOLDER; exports DISPLAY and sets virtual_display_pid. Returns 1, with the log on standard error,
# when the server does not start.
# Xvfb picks the display number itself and writes it to descriptor 3 once it accepts clients, so
# parallel runs never race for a number. -noreset: by default the server resets whenever its last
# client leaves and refuses connections meanwhile, so a viewer starting while a screenshot or
# xdotool call ends would fail to open the display.
start_virtual_display() {
    local folder=$1
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -br -noreset 3>"$folder/display" \
        2>"$folder/xvfb.log" &
    virtual_display_pid=$!
    for _ in $(seq 100); do
        [ -s "$folder/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$folder/display" ]; then
        echo "error: Xvfb did not start:" >&2
        cat "$folder/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(head -n 1 "$folder/display")"
}

# start_viewer_session: makes a temporary folder, $work, and starts the virtual display with its
# log there; on exit the viewer (its pid in $viewer, once the script starts it), the display and
# the folder go.
start_viewer_session() {
    work=$(mktemp -d)
    virtual_display_pid=""
    viewer=""
    trap stop_viewer_session EXIT
    start_virtual_display "$work"
}

# The "|| true"s: under set -e a failing kill of a process that has ended already would end the
# trap before the rest is done.
stop_viewer_session() {
    local pid
    for pid in "$viewer" "$virtual_display_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
        fi
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}

# wait_for_first_frame: waits until the viewer ($viewer) shows its first frame, the inset's grey
# at the lower left of its window at (100, 100). Returns 1 with a message on standard error when
# the viewer ends first or no frame appears within 20 seconds.
wait_for_first_frame() {
    local mean
    for _ in $(seq 100); do
        import -window root -crop 1200x800+100+100 +repage "$work/shot.png" 2>/dev/null || true
        mean=$(convert "$work/shot.png" -crop 400x250+13+537 -format '%[fx:mean>0.05]' info: \
            2>/dev/null || echo 0)
        [ "$mean" = 1 ] && return 0
        if ! kill -0 "$viewer" 2>/dev/null; then
            echo "error: the viewer ended before showing a frame" >&2
            return 1
        fi
        sleep 0.2
    done
    echo "error: no frame of the viewer appeared on the virtual display" >&2
    return 1
}

# build_release_viewer: builds the viewer alone in Release, in build/, for the picture scripts.
build_release_viewer() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCAMVIEW_BUILD_TESTS=OFF >/dev/null
    cmake --build build -j "$(nproc)" --target camview
}

# window_shot FILE: saves the viewer's window; its pixel (x, y) is the screen's (100 + x, 100 + y).
window_shot() { import -window root -crop 1200x800+100+100 +repage "$1"; }

# settled_shot FILE: waits until two screenshots a few frames apart agree, then keeps the second.
settled_shot() {
    window_shot "$work/previous.png"
    for _ in $(seq 50); do
        sleep 0.2
        window_shot "$1"
        [ "$(compare -metric AE "$work/previous.png" "$1" null: 2>&1 || true)" = 0 ] && return 0
        cp "$1" "$work/previous.png"
    done
}
