#!/usr/bin/env bash
# Installs a build tree into a temporary prefix and checks what a user of the package gets there:
# the files, the public headers only, and the example of examples/model_info built against the
# installed libraries once through find_package and once through pkg-config, run on a small file.
# Usage: tests/install/install_test.sh BUILD_DIR
set -euo pipefail
source="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:?usage: install_test.sh BUILD_DIR}" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() {
    echo "install test: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
    cat "$work/install.log" >&2
    fail "cmake --install failed"
}

for file in bin/camview bin/camview-obj lib/libcamview_math.a lib/libcamview_text.a lib/libcamview_model.a \
    lib/libcamview_cameras.a \
    lib/cmake/camview/camviewConfig.cmake lib/cmake/camview/camviewConfigVersion.cmake \
    lib/pkgconfig/camview-math.pc lib/pkgconfig/camview-text.pc lib/pkgconfig/camview-model.pc \
    lib/pkgconfig/camview-cameras.pc share/doc/camview/LICENSE share/doc/camview/CHANGELOG.md; do
    [ -e "$prefix/$file" ] || fail "$file is not installed"
done

# fast_float is compiled into the reader; a consumer must not need it.
if grep -rqi fast_float "$prefix/lib/cmake" "$prefix/lib/pkgconfig"; then
    fail "the installed package names fast_float"
fi

# Exactly the public headers: the reader's tables and parsers stay inside the libraries.
expected_headers="camview/cameras/camera_data.h
camview/cameras/camera_models.h
camview/cameras/intrinsics.h
camview/cameras/view.h
camview/math/constants.h
camview/math/intrinsics_projection.h
camview/math/line.h
camview/math/matrix2.h
camview/math/matrix3.h
camview/math/matrix4.h
camview/math/plane.h
camview/math/vector.h
camview/model/edge_analysis.h
camview/model/obj_model.h
camview/text/tokenizer.h"
installed_headers=$(cd "$prefix/include" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed_headers" = "$expected_headers" ] ||
    fail "installed headers differ from the public ones:$(diff <(echo "$expected_headers") \
        <(echo "$installed_headers"))"

# A quad (two triangles) and one triangle above it.
cat >"$work/shape.obj" <<'OBJ'
v 0 0 0
v 2 0 0
v 2 1 0
v 0 1 0
v 0 0 3
f 1 2 3 4
f 1 2 5
OBJ
expected_output="triangles: 3
bounding box: (0.000, 0.000, 0.000) - (2.000, 1.000, 3.000)
size: 2 x 1 x 3"

check_example() {
    local program=$1 how=$2 output
    output=$("$program" "$work/shape.obj") || fail "the example built with $how failed"
    [ "$output" = "$expected_output" ] ||
        fail "the example built with $how printed:"$'\n'"$output"$'\n'"instead of:"$'\n'"$expected_output"
}

# The CMake consumer sees only the installed prefix.
if ! { cmake -S "$source/examples/model_info" -B "$work/cmake-build" \
    -DCMAKE_PREFIX_PATH="$prefix" && cmake --build "$work/cmake-build"; } >"$work/cmake.log" 2>&1; then
    cat "$work/cmake.log" >&2
    fail "the example does not build with find_package(camview)"
fi
check_example "$work/cmake-build/model_info" "find_package(camview)"

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
[ "$(pkg-config --modversion camview-model)" = 0.2.0 ] || fail "camview-model.pc has the wrong version"
# shellcheck disable=SC2046 # the flags are separate words
c++ -std=c++17 -o "$work/model_info" "$source/examples/model_info/main.cpp" \
    $(pkg-config --cflags --libs camview-model) || fail "the example does not build with pkg-config"
check_example "$work/model_info" "pkg-config"

[ "$("$prefix/bin/camview-obj" --version)" = "camview-obj 0.2.0" ] ||
    fail "the installed camview-obj does not say its version"

echo "install test: passed"
