#!/usr/bin/env bash
# Builds the viewer (Release, in build/) and starts it with assets/ as its working directory.
# Without a display it says so and runs the viewer on a virtual display (Xvfb) for a moment
# instead, saving a screenshot of its window to build/camview.png; as root it installs Xvfb and
# ImageMagick for that when they are missing. CAMVIEW_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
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
server=""
viewer=""
cleanup() {
    [ -n "$viewer" ] && kill "$viewer" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

echo "Running it on a virtual display (Xvfb) for a moment instead."
# Xvfb chooses a free display number and writes it to descriptor 3 once it accepts clients;
# -noreset keeps it accepting them while the screenshot loop's clients come and go.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -br -noreset 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "error: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"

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
