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

build_release_viewer

start_viewer_session

# The roof's up is the reconstruction's -z.
(cd assets && exec ../build/camview ../examples/data/maupertuis --up -z) >/dev/null &
viewer=$!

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
