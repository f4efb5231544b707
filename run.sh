#!/usr/bin/env bash
# Builds the viewer (Release, in build/) and starts it with assets/ as its working directory,
# with the arguments given (camera data, --model SCENE, ...: see camview --help).
# Without a display it says so and runs the viewer on a virtual display (Xvfb) for a moment
# instead, saving a screenshot of its window to build/camview.png; as root it installs Xvfb and
# ImageMagick for that when they are missing. CAMVIEW_BUILD_DIR names another build folder.
set -euo pipefail
# The viewer runs in assets/, where camera.obj is: the paths among the arguments (camera data,
# --model) become absolute first, so that they name what they named where run.sh was started.
arguments=()
for argument in "$@"; do
    if [ -e "$argument" ]; then
        arguments+=("$(realpath "$argument")")
    else
        arguments+=("$argument")
    fi
done
set -- "${arguments[@]}"
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/virtual_display.sh
require_packages "${BUILD_PACKAGES[@]}"

build=$(realpath -m "${CAMVIEW_BUILD_DIR:-build}")
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCAMVIEW_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

if [ ! -x "$build/camview" ]; then
    echo "The libraries are built; there is no viewer yet."
    exit 0
fi

if [ -n "${DISPLAY:-}" ]; then
    cd assets
    exec "$build/camview" "$@"
fi

echo "No display is available (DISPLAY is not set), so the viewer cannot open its window."
if ! command -v Xvfb >/dev/null || ! command -v import >/dev/null; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Run ./run.sh on a desktop, or install xvfb and imagemagick to get a screenshot instead."
        exit 1
    fi
    echo "Installing Xvfb and ImageMagick to take a screenshot instead."
    require_packages xvfb imagemagick
fi

screenshot="$build/camview.png"
echo "Running it on a virtual display (Xvfb) for a moment instead."
start_viewer_session

(cd assets && exec "$build/camview" "$@") &
viewer=$!
wait_for_first_frame
# A few frames more, so that the picture is a settled one.
sleep 0.5
import -window root -crop 1200x800+100+100 +repage "$screenshot"
echo "Saved a screenshot of the viewer's window to $screenshot"
