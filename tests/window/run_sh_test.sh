#!/usr/bin/env bash
# ./run.sh on a machine without a display, as a fresh clone meets it: it builds, runs the viewer
# on a virtual display and saves a screenshot of its window, ending with status 0. Where Xvfb or
# ImageMagick is missing, as root it installs them first; without root it names them and ends
# with status 1.
#
#   run_sh_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source_dir=$1
build=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

tools_present() { command -v Xvfb >/dev/null && command -v import >/dev/null; }

had_tools=yes
tools_present || had_tools=no

status=0
env -u DISPLAY CAMVIEW_BUILD_DIR="$build" "$source_dir/run.sh" >"$build.out" 2>&1 || status=$?

if [ "$had_tools" = no ] && [ "$(id -u)" -ne 0 ]; then
    [ "$status" -eq 1 ] || fail "run.sh without root and without Xvfb ended with $status"
    grep -q "install xvfb and imagemagick" "$build.out" || fail "run.sh did not name the packages"
    echo "run.sh named the missing packages (not root, so nothing was installed)"
    exit 0
fi

[ "$status" -eq 0 ] || fail "run.sh ended with status $status: $(tail -n 20 "$build.out")"
[ "$had_tools" = yes ] || tools_present || fail "run.sh did not install Xvfb and ImageMagick"
grep -q "^Saved a screenshot of the viewer's window to $build/camview.png\$" "$build.out" ||
    fail "run.sh did not say where the screenshot went: $(tail -n 5 "$build.out")"

shot=$build/camview.png
[ "$(convert "$shot" -format '%w %h' info:)" = "1200 800" ] || fail "the screenshot is not 1200 by 800"
# The inset's grey at the lower left, the main view's black above it.
[ "$(convert "$shot" -crop 400x250+13+537 -format '%[fx:mean>0.05]' info:)" = 1 ] ||
    fail "the screenshot shows no inset"
[ "$(convert "$shot" -crop 200x100+500+150 -format '%[fx:mean<0.05]' info:)" = 1 ] ||
    fail "the screenshot's main view is not black around the grid"
echo "run.sh saved $shot$([ "$had_tools" = no ] && echo ", after installing Xvfb and ImageMagick")"
