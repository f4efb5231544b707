#!/usr/bin/env bash
# Makes the README's picture of the main view's lenses: builds the viewer (Release, in build/),
# runs it on its own virtual display (Xvfb) with assets/ as its working directory, drives it with
# xdotool and puts the window through barrel, pincushion and fisheye side by side, with the
# pinhole picture first, then a data camera's photograph as taken and undistorted ("u"), through
# 00.jpg of examples/data/maupertuis-radial, as docs/lens-distortion.png (ImageMagick).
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

kill "$viewer"
wait "$viewer" 2>/dev/null || true

# The barrel reconstruction, its up the reconstruction's -z; through 00.jpg once the photographs
# are in, drawn whole ("i"), as taken and then undistorted.
(cd assets && exec ../build/camview ../examples/data/maupertuis-radial --up -z) >/dev/null &
viewer=$!
wait_for_first_frame
xdotool mousemove 700 500
sleep 2
xdotool key --delay 40 Next i
settled_shot "$work/as-taken.png"
xdotool key u
settled_shot "$work/undistorted.png"

# Each picture at half size with its name, in rows of two.
for name in pinhole barrel pincushion fisheye as-taken undistorted; do
    convert "$work/$name.png" +repage -resize 50% -fill white -undercolor black -gravity southeast \
        -pointsize 22 -annotate +8+8 " ${name/-/ } " "$work/$name-small.png"
done
convert \( "$work/pinhole-small.png" "$work/barrel-small.png" +append \) \
    \( "$work/pincushion-small.png" "$work/fisheye-small.png" +append \) \
    \( "$work/as-taken-small.png" "$work/undistorted-small.png" +append \) -append +repage \
    docs/lens-distortion.png

echo "Saved docs/lens-distortion.png"
