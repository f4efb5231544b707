#!/usr/bin/env bash
# Builds the viewer (Release, in build/) and starts it with assets/ as its working directory.
# Without a display it says so and runs the viewer on a virtual display (Xvfb) for a moment
# instead, saving a screenshot of its window to build/camview.png; as root it installs Xvfb and
# ImageMagick for that when they are missing. CAMVIEW_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/virtual_display.sh
require_packages "${BUILD_PACKAGES[@]}"

build=$(realpath -m "${CAMVIEW_BUILD_DIR:-build}")
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCAMVIEW_TESTS=OFF >/dev/null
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
work=$(mktemp -d)
virtual_display_pid=""
viewer=""
cleanup() {
    [ -n "$viewer" ] && kill "$viewer" 2>/dev/null
    [ -n "$virtual_display_pid" ] && kill "$virtual_display_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

echo "Running it on a virtual display (Xvfb) for a moment instead."
start_virtual_display "$work"

(cd assets && exec "$build/camview" "$@") &
viewer=$!

# The window sits at (100, 100); its first frame has appeared once the inset's grey is there.
shown=0
for _ in $(seq 100); do
    import -window root -crop 1200x800+100+100 +repage "$work/shot.png" 2>/dev/null || true
    mean=$(convert "$work/shot.png" -crop 400x250+13+537 -format '%[fx:mean>0.05]' info: \
        2>/dev/null || echo 0)
    if [ "$mean" = 1 ]; then
        shown=1
        break
    fi
    if ! kill -0 "$viewer" 2>/dev/null; then
        echo "error: the viewer ended before showing a frame" >&2
        exit 1
    fi
    sleep 0.2
done
if [ "$shown" -ne 1 ]; then
    echo "error: no frame of the viewer appeared on the virtual display" >&2
    exit 1
fi
# A few frames more, so that the picture is a settled one.
sleep 0.5
import -window root -crop 1200x800+100+100 +repage "$screenshot"
echo "Saved a screenshot of the viewer's window to $screenshot"
