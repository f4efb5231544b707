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
