#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

# Each for what uses it: the unit tests; the peer files test; the format and clang-tidy steps;
# the fuzz targets; the memcheck sessions; the window tests; the install test; the kills during
# a save; the tinyobjloader round trip; stopping the background clang-tidy. The benchmark's peers
# too, so that build-test builds the benchmark and clang-tidy checks it.
TEST_PACKAGES=(libgtest-dev assimp-testmodels libtinyobjloader-dev clang-format clang-tidy clang
    libclang-rt-14-dev valgrind xvfb xdotool imagemagick pkg-config strace procps)
require_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs=$(nproc)

echo "== format"
mapfile -t sources < <(git ls-files --cached --others --exclude-standard \
    'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'bench/*.cpp' 'bench/*.h' \
    'fuzz/*.cpp' 'fuzz/*.h' 'examples/*.cpp')
clang-format --dry-run --Werror "${sources[@]}"

# Both test builds keep line tables only (-g1): enough for backtraces and for the sanitizers' and
# valgrind's reports, and a sixth quicker to build than full debug information; a build for a
# debugger is one of your own.
debug_flags=-DCMAKE_CXX_FLAGS_DEBUG=-g1

echo "== unit and window tests"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug "$debug_flags" -DCAMVIEW_WERROR=ON >/dev/null
cmake --build build-test -j "$jobs"

# clang-tidy needs only build-test's compile database and generated headers: from here on it runs
# at the lowest priority beside the other stages, on the cores they leave idle, and reports last.
# It stays in this session, whose scheduling group the niceness is relative to; a failing stage
# stops it and its clang-tidy processes as the script ends.
tidy_log=build-test/clang-tidy.log
nice -n 19 scripts/clang_tidy.sh --part test >"$tidy_log" 2>&1 &
tidy=$!
stop_tree() {
    local child
    for child in $(pgrep -P "$1"); do stop_tree "$child"; done
    kill "$1" 2>/dev/null || true
}
trap 'stop_tree "$tidy"' EXIT

ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== install static and shared builds, build consumers against them and embed the source"
tests/install/install_test.sh build-test

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, on shared libraries"
# The viewer's window tests and memcheck sessions run in the plain build above only: valgrind
# cannot run a sanitizer build, and LeakSanitizer would report the GL driver's own allocations.
# The plain build links the static libraries; this one builds the whole project with shared ones.
# No test runs the benchmark, so this build leaves it out.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug "$debug_flags" -DCAMVIEW_WERROR=ON \
    -DCAMVIEW_SANITIZE=ON -DBUILD_SHARED_LIBS=ON -DCAMVIEW_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE 'window|memcheck'

echo "== fuzz targets: replay the corpus, then fuzz for a minute in all"
./fuzz/run.sh 60

echo "== clang-tidy on every source"
scripts/clang_tidy.sh --part fuzz
wait "$tidy" || { cat "$tidy_log"; exit 1; }
cat "$tidy_log"
