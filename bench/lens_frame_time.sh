#!/usr/bin/env bash
# The main view's frame time with each lens, on one core: builds the viewer (Release, in build/)
# and the frame timer, runs the viewer on its own virtual display (Xvfb) with assets/ as its
# working directory, and prints the median of 100 frames with no lens, barrel, pincushion and
# fisheye, the frame drawn and finished by the software renderer; then through 00.jpg of
# examples/data/maupertuis-radial with its photograph as taken, undistorted ("u") and through the
# camera's own lens (which draws the photograph undistorted into the pinhole picture).
#
#   bench/lens_frame_time.sh [core]    (default: the last core)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/virtual_display.sh
require_packages "${BUILD_PACKAGES[@]}" xvfb xdotool imagemagick

core=${1:-$(($(nproc) - 1))}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCAMVIEW_BUILD_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target camview

start_viewer_session
c++ -O2 -shared -fPIC bench/frame_timer.cpp -o "$work/frame_timer.so" -ldl -lGL

report="$work/frame_time.txt"
(cd assets && CAMVIEW_FRAME_TIME_REPORT="$report" LD_PRELOAD="$work/frame_timer.so" \
    exec taskset -c "$core" ../build/camview) >/dev/null &
viewer=$!
wait_for_first_frame

# The median once 100 frames have passed since the last change.
median_after_change() {
    local start
    start=$(awk '{print $1}' "$report")
    while [ "$(awk '{print $1}' "$report")" -lt $((start + 120)) ]; do
        sleep 0.5
    done
    awk '{print $2}' "$report"
}

# Pointer at the window's centre: the start-up pose, facing the grid 10 units ahead.
xdotool mousemove 700 500
printf '%-12s %s\n' lens "frame time (ms, median of 100, core $core)"
printf '%-12s %s\n' none "$(median_after_change)"
for lens in barrel pincushion fisheye; do
    xdotool key l
    printf '%-12s %s\n' "$lens" "$(median_after_change)"
done

kill "$viewer"
wait "$viewer" 2>/dev/null || true

report="$work/data_frame_time.txt"
(cd assets && CAMVIEW_FRAME_TIME_REPORT="$report" LD_PRELOAD="$work/frame_timer.so" \
    exec taskset -c "$core" ../build/camview ../examples/data/maupertuis-radial --up -z) >/dev/null &
viewer=$!
wait_for_first_frame
xdotool mousemove 700 500
sleep 2
# Through 00.jpg, its photograph drawn whole.
xdotool key --delay 40 Next i
printf '%-12s %s\n' "as taken" "$(median_after_change)"
xdotool key u
printf '%-12s %s\n' undistorted "$(median_after_change)"
# u off again, then four l's: barrel, pincushion, fisheye, the camera's own lens.
xdotool key --delay 40 u l l l l
printf '%-12s %s\n' "own lens" "$(median_after_change)"
