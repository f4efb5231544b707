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

# The demo scene's boxes and floor give the views something at different depths to act on.
xdotool key s

# The frustum of a 70 degree view, seen in the full window: "v" puts the observer there, and the
# wheel moves it back until the boxes, the camera and its frustum are all in sight.
xdotool key --delay 40 bracketleft bracketleft bracketleft bracketleft bracketleft bracketleft f v
xdotool click --repeat 6 --delay 40 5
pose
settled_shot docs/projection-frustum.png

# Normalised device coordinates in the full window: the cube the frustum becomes, the world and
# the boxes warped inside it, with the curve of depth against distance.
xdotool key --delay 40 f n c
pose
settled_shot docs/projection-normalised-device.png

# Back to the inset; the orthographic main view with the matrices panel.
xdotool key --delay 40 n v r o m
pose
settled_shot docs/projection-orthographic-matrices.png

echo "Saved docs/projection-frustum.png, docs/projection-normalised-device.png and" \
    "docs/projection-orthographic-matrices.png"
