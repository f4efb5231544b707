#!/usr/bin/env bash
# The main view's frame time with each lens, on one core: builds the viewer and the frame clock
# (Release, in build-bench/, as bench/data_run.sh does), runs the viewer with the clock loaded on
# its own virtual display (Xvfb) with assets/ as its working directory, and prints the median of 100 frames with no lens, barrel, pincushion and
# fisheye, the frame drawn and finished by the software renderer; then through 00.jpg of
# examples/data/maupertuis-radial with its photograph as taken, undistorted ("u") and through the
# camera's own lens (which draws the photograph undistorted into the pinhole picture).
#
#   bench/lens_frame_time.sh [core]    (default: the last core)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/virtual_display.sh
# The frame clock is built beside the data benchmark, which needs the benchmarks' packages.
require_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" "${DATA_BENCH_PACKAGES[@]}" xdotool \
    imagemagick

core=${1:-$(($(nproc) - 1))}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCAMVIEW_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j4 --target camview camview_frame_clock >/dev/null
clock=$PWD/build-bench/bench/data/libcamview_frame_clock.so
viewer_program=$PWD/build-bench/camview

start_viewer_session
report="$work/frame_time.txt"

# start_timed_viewer ARGUMENTS...: the viewer on the core with the frame clock writing, after
# every frame from the 100th on, the median of the last 100 frames and the frames drawn.
start_timed_viewer() {
    rm -f "$report"
    (cd assets && CAMVIEW_FRAME_CLOCK_REPORT="$report" CAMVIEW_FRAME_CLOCK_SKIP=0 \
        CAMVIEW_FRAME_CLOCK_FRAMES=100 CAMVIEW_FRAME_CLOCK_ROLLING=1 LD_PRELOAD="$clock" \
        exec taskset -c "$core" "$viewer_program" "$@") >/dev/null &
    viewer=$!
    wait_for_first_frame
    while [ ! -s "$report" ]; do
        sleep 0.5
    done
}

# The median once 100 frames have passed since the last change (read 120 frames after it).
median_after_change() {
    local start
    start=$(awk '{print $3}' "$report")
    while [ "$(awk '{print $3}' "$report")" -lt $((start + 120)) ]; do
        sleep 0.5
    done
    awk '{print $1}' "$report"
}

start_timed_viewer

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

start_timed_viewer ../examples/data/maupertuis-radial --up -z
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
