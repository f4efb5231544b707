#!/usr/bin/env bash
# Makes the README's pictures of the projection's views: builds the viewer (Release, in build/),
# runs it on its own virtual display (Xvfb) with assets/ as its working directory, drives it with
# xdotool and saves the window with ImageMagick as docs/projection-*.png.
#
#   scripts/projection_screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/virtual_display.sh
require_packages "${BUILD_PACKAGES[@]}" xvfb xdotool imagemagick

build_release_viewer

start_viewer_session

(cd assets && exec ../build/camview) >/dev/null &
viewer=$!

wait_for_first_frame

# Keys reach the window under the pointer. Pointer at window (650, 470): the camera turns right
# by 5 and looks down by 7 degrees.
pose() { xdotool mousemove 750 570; }
pose

# The frustum of a 70 degree view, seen in the full window: "v" puts the observer there; the wheel
# moves it back and a drag turns it behind the camera's left shoulder.
xdotool key --delay 40 bracketleft bracketleft bracketleft bracketleft bracketleft bracketleft f v
xdotool click 5 click 5 click 5 click 5
xdotool mousedown 1 mousemove 650 570 mousemove 560 570 mouseup 1
pose
settled_shot docs/projection-frustum.png

# Clip space in the full window: the cube the frustum becomes, the world warped inside it.
xdotool key --delay 40 f n c
pose
settled_shot docs/projection-clip-space.png

# Back to the inset; the orthographic main view with the matrices panel.
xdotool key --delay 40 n v r o m
pose
settled_shot docs/projection-orthographic-matrices.png

echo "Saved docs/projection-frustum.png, docs/projection-clip-space.png and" \
    "docs/projection-orthographic-matrices.png"
