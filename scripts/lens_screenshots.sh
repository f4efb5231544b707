#!/usr/bin/env bash
# Makes the README's picture of the main view's lenses: builds the viewer (Release, in build/),
# runs it on its own virtual display (Xvfb) with assets/ as its working directory, drives it with
# xdotool and puts the window through barrel, pincushion and fisheye side by side, with the
# pinhole picture first, as docs/lens-distortion.png (ImageMagick).
#
#   scripts/lens_screenshots.sh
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

# Pointer at the window's centre: the camera at its start-up pose faces the grid 10 units ahead.
xdotool mousemove 700 500
settled_shot "$work/pinhole.png"
for lens in barrel pincushion fisheye; do
    xdotool key l
    settled_shot "$work/$lens.png"
done

# Each picture at half size with its name, in a row of two by two.
for name in pinhole barrel pincushion fisheye; do
    convert "$work/$name.png" -resize 50% -fill white -undercolor black -gravity northeast \
        -pointsize 22 -annotate +8+8 " $name " "$work/$name-small.png"
done
convert \( "$work/pinhole-small.png" "$work/barrel-small.png" +append \) \
    \( "$work/pincushion-small.png" "$work/fisheye-small.png" +append \) -append \
    docs/lens-distortion.png

echo "Saved docs/lens-distortion.png"
