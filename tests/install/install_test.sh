#!/usr/bin/env bash
# Checks what a user of camview gets, from an installed package and from the source folder:
# - BUILD_DIR (a build with static libraries) installed into a temporary prefix: the files, the
#   public headers only, find_package with components, and consumers built with CMake and with
#   pkg-config, among them a shared library of the consumer's own that links the static archives;
# - the libraries alone built as shared libraries and installed: their SONAMEs, every name of
#   their interface exported and every name that BUILD_DIR's programs use, and the same consumers;
# - the source folder as a part of another project, through add_subdirectory (with none of the
#   programs' and tests' packages to be found) and through FetchContent: the libraries only, no
#   test of camview's, and of the build tree's headers the public ones only.
# Usage: tests/install/install_test.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source="$(cd "$here/../.." && pwd)"
build="$(cd "${1:?usage: install_test.sh BUILD_DIR}" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc)
version=$(sed -n 's/^project(camview VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
minor_version=${version%.*}
# The libraries, each a component of the package.
components="math text model cameras"

fail() {
    echo "install test: $*" >&2
    exit 1
}

# logged NAME COMMAND...: runs the command with its output in $work/NAME.log, shown if it fails.
logged() {
    local name=$1
    shift
    "$@" >"$work/$name.log" 2>&1 || {
        cat "$work/$name.log" >&2
        fail "$name failed: $*"
    }
}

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

# check_output PROGRAM HOW: the example program built HOW prints the shape's summary.
check_output() {
    local program=$1 how=$2 output
    output=$("$program" "$work/shape.obj") || fail "the example built with $how failed"
    [ "$output" = "$expected_output" ] ||
        fail "the example built with $how printed:"$'\n'"$output"$'\n'"instead of:"$'\n'"$expected_output"
}

# The headers a user includes: every public one, and nothing the libraries keep to themselves. A
# header becomes public by a decision, written down here as well as in its library's HEADERS.
expected_headers="camview/cameras/camera_data.h
camview/cameras/camera_models.h
camview/cameras/distortion.h
camview/cameras/export.h
camview/cameras/intrinsics.h
camview/cameras/view.h
camview/math/constants.h
camview/math/export.h
camview/math/frustum.h
camview/math/gl_call_arguments.h
camview/math/intrinsics_projection.h
camview/math/line.h
camview/math/matrix2.h
camview/math/matrix3.h
camview/math/matrix4.h
camview/math/plane.h
camview/math/point_spaces.h
camview/math/polygon_clipping.h
camview/math/projection_matrices.h
camview/math/quaternion.h
camview/math/vector.h
camview/model/edge_analysis.h
camview/model/export.h
camview/model/obj_model.h
camview/model/ply_mesh.h
camview/text/export.h
camview/text/tokenizer.h
camview/version.h"

# check_installed_files PREFIX LIBRARY_SUFFIX...: the libraries, the package files, the headers.
check_installed_files() {
    local prefix=$1 library suffix file
    shift
    for library in $components; do
        for suffix in "$@"; do
            [ -e "$prefix/lib/libcamview_$library$suffix" ] || fail "libcamview_$library$suffix is not installed"
        done
        [ -e "$prefix/lib/pkgconfig/camview-$library.pc" ] || fail "camview-$library.pc is not installed"
    done
    for file in lib/cmake/camview/camviewConfig.cmake lib/cmake/camview/camviewConfigVersion.cmake \
        share/doc/camview/LICENSE share/doc/camview/CHANGELOG.md; do
        [ -e "$prefix/$file" ] || fail "$file is not installed"
    done
    # fast_float is compiled into the reader; a consumer must not need it.
    if grep -rqi fast_float "$prefix/lib/cmake" "$prefix/lib/pkgconfig"; then
        fail "the installed package names fast_float"
    fi
    local installed_headers
    installed_headers=$(cd "$prefix/include" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
    [ "$installed_headers" = "$expected_headers" ] ||
        fail "installed headers differ from the public ones (a new public header belongs in" \
            "expected_headers here):$(diff <(echo "$expected_headers") <(echo "$installed_headers"))"
}

# check_consumers PREFIX KIND: the example and a consumer's shared library built against the
# package in PREFIX with CMake, the example with pkg-config beside a parseFloat of its own, and
# find_package's components.
check_consumers() {
    local prefix=$1 kind=$2
    logged "$kind-example" cmake -S "$source/examples/model_info" -B "$work/$kind-example" \
        -DCMAKE_PREFIX_PATH="$prefix"
    logged "$kind-example-build" cmake --build "$work/$kind-example"
    check_output "$work/$kind-example/model_info" "find_package(camview) ($kind)"

    logged "$kind-shared-consumer" cmake -S "$here/shared_consumer" -B "$work/$kind-shared-consumer" \
        -DCMAKE_PREFIX_PATH="$prefix"
    logged "$kind-shared-consumer-build" cmake --build "$work/$kind-shared-consumer"
    [ "$("$work/$kind-shared-consumer/count_shape" "$work/shape.obj")" = 3 ] ||
        fail "the consumer's shared library on $kind libraries does not count the shape's triangles"

    [ "$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --modversion camview-model)" = "$version" ] ||
        fail "camview-model.pc does not have the version $version"
    # shellcheck disable=SC2046 # the flags are separate words
    logged "$kind-pkg-config" c++ -std=c++17 -o "$work/$kind-model_info" \
        "$source/examples/model_info/main.cpp" "$here/own_parse_float.cpp" \
        $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs camview-model)
    LD_LIBRARY_PATH="$prefix/lib" check_output "$work/$kind-model_info" "pkg-config ($kind)"

    logged "$kind-components" cmake -S "$here/components" -B "$work/$kind-components" \
        -DCMAKE_PREFIX_PATH="$prefix" -DVERSION="$minor_version" -DCOMPONENTS="model;cameras"
}

# check_missing_components PREFIX: find_package names a component that does not exist, and one
# that this installation lacks.
check_missing_components() {
    local prefix=$1
    if cmake -S "$here/components" -B "$work/no-such-component" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCOMPONENTS="model;gizmo" >"$work/no-such-component.log" 2>&1 ||
        ! grep -q "camview has no component gizmo" "$work/no-such-component.log"; then
        cat "$work/no-such-component.log" >&2
        fail "find_package(camview COMPONENTS gizmo) does not say that there is no such component"
    fi
    # An installation without the tokenizer's targets: the model, which links it, is not whole.
    cp -r "$prefix" "$work/partial"
    rm "$work/partial/lib/cmake/camview/camview-text-targets.cmake"
    if cmake -S "$here/components" -B "$work/partial-components" -DCMAKE_PREFIX_PATH="$work/partial" \
        -DCOMPONENTS="model" >"$work/partial-components.log" 2>&1 ||
        ! grep -q "was built without its component text" "$work/partial-components.log"; then
        cat "$work/partial-components.log" >&2
        fail "find_package(camview COMPONENTS model) does not name the missing component text"
    fi
}

# The libraries alone, without optimisation: the variants below check how they are put together.
library_options=(-DCMAKE_BUILD_TYPE=None -DCAMVIEW_BUILD_TESTS=OFF -DCAMVIEW_BUILD_VIEWER=OFF
    -DCAMVIEW_BUILD_CLI=OFF -DCAMVIEW_BUILD_TOOLS=OFF -DCAMVIEW_BUILD_BENCH=OFF)

echo "install test: static libraries of $build"
static_prefix="$work/static"
logged static-install cmake --install "$build" --prefix "$static_prefix"
check_installed_files "$static_prefix" .a
for program in camview camview-obj camview-cameras; do
    [ -x "$static_prefix/bin/$program" ] || fail "bin/$program is not installed"
done
[ "$("$static_prefix/bin/camview-obj" --version)" = "camview-obj $version" ] ||
    fail "the installed camview-obj does not say its version"
check_consumers "$static_prefix" static
check_missing_components "$static_prefix"
# The model's archive needs the threads library on the link line.
PKG_CONFIG_PATH="$static_prefix/lib/pkgconfig" pkg-config --libs camview-model | grep -qw -- -pthread ||
    fail "camview-model.pc of the static archive does not link with -pthread"
# The archives' symbols stay inside the consumer's shared library (the inline functions of the
# headers it compiled itself are its own).
if nm -DC --defined-only "$work/static-shared-consumer/libshape_count.so" | grep -q 'ObjModel::read('; then
    fail "the consumer's shared library exports camview's symbols"
fi

echo "install test: shared libraries"
shared_prefix="$work/shared"
logged shared-configure cmake -S "$source" -B "$work/shared-build" "${library_options[@]}" \
    -DBUILD_SHARED_LIBS=ON
logged shared-build cmake --build "$work/shared-build" -j "$jobs"
logged shared-install cmake --install "$work/shared-build" --prefix "$shared_prefix"
check_installed_files "$shared_prefix" .so ".so.$minor_version" ".so.$version"
for library in $components; do
    soname=$(readelf -d "$shared_prefix/lib/libcamview_$library.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [ "$soname" = "libcamview_$library.so.$minor_version" ] ||
        fail "libcamview_$library.so has the SONAME '$soname'"
done
# Whatever a library defines outside camview::detail (an unnamed namespace's names are local
# anyway) is its interface and must be exported: a public function or class without its
# CAMVIEW_..._EXPORT shows here, whether or not a consumer calls it.
hidden=$(for object in "$work"/shared-build/src/camview/*/CMakeFiles/camview_*.dir/*.o; do
    readelf -sW "$object" | awk '$5 == "GLOBAL" && $6 == "HIDDEN" && $7 != "UND" { print $8 }'
done | c++filt | grep -v '^camview::detail::' | LC_ALL=C sort -u || true)
[ -z "$hidden" ] ||
    fail "the shared libraries do not export these names of their interface (no export macro):"$'\n'"$hidden"
# The programs and tools of BUILD_DIR would link with the shared libraries too: none needs a
# name that the libraries define but hide (their inline functions, which a program compiles
# itself, aside).
hidden_defined=$(for object in "$work"/shared-build/src/camview/*/CMakeFiles/camview_*.dir/*.o; do
    readelf -sW "$object" | awk '$5 == "GLOBAL" && $6 == "HIDDEN" && $7 != "UND" { print $8 }'
done | LC_ALL=C sort -u)
programs_need=$(find "$build/src" "$build/tools" -path "$build/src/camview" -prune -o -name '*.o' \
    -exec nm -u {} + | awk '$1 == "U" { print $2 }' | LC_ALL=C sort -u)
unexported=$(LC_ALL=C comm -12 <(echo "$hidden_defined") <(echo "$programs_need") | c++filt)
[ -z "$unexported" ] ||
    fail "the programs use names that the shared libraries do not export:"$'\n'"$unexported"
check_consumers "$shared_prefix" shared

echo "install test: camview inside another project"
# check_parent NAME EXPECTED_COMPONENTS STEPS CMAKE_ARGUMENT...: the parent project of parent/
# configures with camview inside it (which checks the targets there are) and lists its own test
# alone; with STEPS "build" it also builds and runs its example, on every library but the camera
# data, which the shared build above compiles already.
check_parent() {
    local name=$1 components=$2 steps=$3
    shift 3
    logged "$name" cmake -S "$here/parent" -B "$work/$name" -DCAMVIEW_SOURCE="$source" \
        -DEXPECTED_COMPONENTS="$components" \
        -DEXTRA_SOURCES="$work/private_headers.cpp;$here/own_parse_float.cpp" "$@"
    local tests
    tests=$(ctest --test-dir "$work/$name" -N | sed -n 's/^ *Test *#[0-9]*: //p')
    [ "$tests" = parent.model_info_runs ] || fail "the $name parent has the tests:"$'\n'"$tests"
    [ "$steps" = build ] || return 0
    logged "$name-build" cmake --build "$work/$name" -j "$jobs" --target model_info
    check_output "$work/$name/model_info" "camview inside a project ($name)"
}
# Of the build tree's headers, a parent reaches the public ones alone.
{
    echo "// Fails to compile where a header that the libraries keep to themselves is reachable."
    (cd "$source/src" && find camview -name '*.h') | LC_ALL=C sort | while read -r header; do
        if ! grep -qx "$header" <<<"$expected_headers"; then
            printf '#if __has_include("%s")\n#error "%s is reachable"\n#endif\n' "$header" "$header"
        fi
    done
} >"$work/private_headers.cpp"
# None of the packages of the programs and the tests: the libraries need none of them, but for
# the camera data's nlohmann-json, without which that library is left out.
check_parent add_subdirectory "math;text;model" build -DEMBEDDING=add_subdirectory \
    -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON -DCMAKE_DISABLE_FIND_PACKAGE_GLUT=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
# The same folder through FetchContent, with every package there is: the camera data as well.
check_parent fetch_content "math;text;model;cameras" configure -DEMBEDDING=FetchContent

echo "install test: passed"
