#!/usr/bin/env bash
# Makes the README's pictures of camera data in the viewer: builds the viewer (Release, in build/),
# runs it on the maupertuis reconstruction on its own virtual display (Xvfb), drives it with
# xdotool and saves the window with ImageMagick as docs/camera-data-*.png.
#
#   scripts/camera_data_screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/virtual_display.sh
require_packages "${BUILD_PACKAGES[@]}" xvfb xdotool imagemagick

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCAMVIEW_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target camview

start_viewer_session

# The roof's up is the reconstruction's -z.
(cd assets && exec ../build/camview ../examples/data/maupertuis --up -z) >/dev/null &
viewer=$!

# The window's pixel (x, y) is the screen's (100 + x, 100 + y).
window_shot() { import -window root -crop 1200x800+100+100 +repage "$1"; }

# Waits until two screenshots a few frames apart agree, then keeps the second as $1.
settled_shot() {
    window_shot "$work/previous.png"
    for _ in $(seq 50); do
        sleep 0.2
        window_shot "$1"
        [ "$(compare -metric AE "$work/previous.png" "$1" null: 2>&1 || true)" = 0 ] && return 0
        cp "$1" "$work/previous.png"
    done
}

wait_for_first_frame
# Keys reach the window under the pointer; at the window's centre it leaves the free camera as
# it starts.
xdotool mousemove 700 500
sleep 1

# The observer in the whole window, two wheel steps nearer: the four frustums with their
# photographs above the roof's points.
xdotool key --delay 40 v
xdotool click 4 click 4
settled_shot docs/camera-data-observer.png

# Back to the inset, and through 00.jpg: its photograph with the points it observes.
xdotool key --delay 40 v Next
settled_shot docs/camera-data-through-00.png

echo "Saved docs/camera-data-observer.png and docs/camera-data-through-00.png"
