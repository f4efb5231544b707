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

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCAMVIEW_BUILD_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target camview

start_viewer_session

(cd assets && exec ../build/camview) >/dev/null &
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
