#!/usr/bin/env bash
# Runs camview under valgrind's memcheck on its own Xvfb display for a scripted session: pointer
# motion, drags and the wheel, every key, a screenshot, a resize, and Escape last. Fails on any
# invalid read or write, use of an uninitialised value or definite/indirect leak that the
# suppression file does not name, and when the program does not draw, does not save the
# screenshot, does not end through Escape, or ends with a status other than 0.
#
#   viewer_memcheck.sh CAMVIEW SUPPRESSIONS MODEL.obj|none
#
# The session runs in an empty folder where MODEL.obj (with the MTL files beside it) becomes
# camera.obj; with "none" the viewer starts without a model.
set -euo pipefail

source "$(dirname "$0")/../../scripts/virtual_display.sh"

camview=$1
suppressions=$2
model=$3

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/valgrind.log" ] && sed -n '1,400p' "$work/valgrind.log" >&2
    exit 1
}

start_viewer_session || fail "Xvfb did not start"

mkdir "$work/run"
if [ "$model" != none ]; then
    cp "$model" "$work/run/camera.obj"
    find "$(dirname "$model")" -maxdepth 1 -name '*.mtl' -exec cp {} "$work/run/" \;
fi

# Mesa's software rasteriser without worker threads: valgrind serialises threads anyway, and one
# thread keeps the run reproducible.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=0
(
    cd "$work/run"
    exec valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
        --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
        --keep-debuginfo=yes --suppressions="$suppressions" --gen-suppressions=all --num-callers=30 \
        --log-file="$work/valgrind.log" "$camview" >"$work/stdout" 2>"$work/stderr"
) &
viewer=$!

alive() { kill -0 "$viewer" 2>/dev/null; }

# pixel X Y: the colour of a screen pixel as ImageMagick names it.
pixel() {
    import -window root "$work/shot.png" 2>/dev/null &&
        convert "$work/shot.png" -format "%[pixel:p{$1,$2}]" info:
}

# The window's top-left corner sits at screen (100, 100). The inset's dark grey (0.1) clear colour
# shows inside the 400x250 rectangle 13 pixels from the lower-left corner once a frame is drawn.
wait_for_inset() {
    local window_height=$1
    local y=$((100 + window_height - 1 - 13 - 125))
    for _ in $(seq 600); do
        alive || fail "camview ended before drawing: $(cat "$work/stderr")"
        case "$(pixel 300 "$y" 2>/dev/null || true)" in
            "gray(26)" | "srgb(26,26,26)") return 0 ;;
        esac
        sleep 0.5
    done
    fail "no frame with the inset appeared"
}

window=
for _ in $(seq 600); do
    alive || fail "camview ended before its window appeared: $(cat "$work/stderr")"
    window=$(xdotool search --name camview 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || fail "no camview window appeared"
wait_for_inset 800

# The session must reach the viewer: its picture after the pointer motion and the keys below
# differs from the first one in many pixels.
import -window root "$work/first.png"

# Pointer motion over the window (the viewer follows the pointer without a pressed button).
for position in "700 500" "900 300" "300 700" "1200 850" "110 110" "700 500"; do
    # shellcheck disable=SC2086
    xdotool mousemove $position
    sleep 0.3
done

# Every key, with time for frames in between so that each render mode is drawn.
for key in Left Right Up Down Up plus minus plus x z X Z; do
    xdotool key "$key"
    sleep 0.3
done
# The projection's views, each for a few frames: frustum with the picture copied into its
# texture and the matrices panel over an orthographic, wider view with a nearer near plane, then
# clip space; the views go off again, so that the inset's grey shows for the checks below.
for key in f m o bracketright comma period; do
    xdotool key "$key"
    sleep 0.5
done
sleep 3
xdotool key n
sleep 3
for key in n f m; do
    xdotool key "$key"
    sleep 0.3
done
changed=0
for _ in $(seq 120); do
    import -window root "$work/moved.png"
    changed=$(compare -metric AE "$work/first.png" "$work/moved.png" null: 2>&1 || true)
    changed=${changed%% *}
    [ "$changed" -gt 1000 ] 2>/dev/null && break
    sleep 0.5
done
[ "$changed" -gt 1000 ] 2>/dev/null ||
    fail "the view did not change with pointer and keys ($changed pixels)"
xdotool key r
sleep 0.3
for _ in 1 2 3; do
    xdotool key d
    sleep 3
done

# The observer dragged, wheeled nearer and farther and put back; the views swapped, the key help
# shown and a screenshot saved, and each undone.
xdotool mousemove 700 500 mousedown 1 mousemove 760 480 mousemove 800 460 mouseup 1
sleep 0.5
xdotool click 4 click 5 mousemove 700 500 mousedown 3 mousemove 700 540 mouseup 3
sleep 0.5
for key in c v h p F1 F1 h v; do
    xdotool key "$key"
    sleep 1
done
for _ in $(seq 120); do
    grep -q "^Saved a screenshot to camview-0001.png$" "$work/stdout" && break
    alive || fail "camview ended during the session: $(cat "$work/stderr")"
    sleep 0.5
done
grep -q "^Saved a screenshot to camview-0001.png$" "$work/stdout" ||
    fail "no screenshot was saved: $(cat "$work/stderr")"

# A smaller window; the next frames use the new size.
xdotool windowsize "$window" 900 600
sleep 2
xdotool mousemove 500 400
sleep 1
wait_for_inset 600

alive || fail "camview ended during the session"
xdotool key Escape

status=
for _ in $(seq 600); do
    if ! alive; then
        status=0
        wait "$viewer" || status=$?
        break
    fi
    sleep 0.5
done
viewer_ended=$viewer
viewer=
[ -n "$status" ] || {
    viewer=$viewer_ended
    fail "camview did not end after Escape"
}
[ "$status" -eq 99 ] && fail "memcheck found errors"
[ "$status" -eq 0 ] || fail "camview ended with status $status: $(cat "$work/stderr")"
grep -q "ERROR SUMMARY: 0 errors" "$work/valgrind.log" || fail "memcheck reported errors"
echo "memcheck clean: $(grep -E 'ERROR SUMMARY|definitely lost|indirectly lost' "$work/valgrind.log" | tr -s ' ' | tr '\n' ';')"
