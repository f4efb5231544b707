#!/usr/bin/env bash
# Builds the benchmark in Release (build-bench/) and the baseline commit's viewer and model step
# program beside it (build-bench/baseline/, once), generates the grid files it reads under
# build-bench/bench-data/ when they are missing, and prints the table. Arguments go to
# camview_bench, e.g. ./bench/run.sh --runs 5 --sides 1000,1415
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
require_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

# The commit whose figures the targets of "today's" time and memory compare with.
BASELINE_COMMIT=8ce8680

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCAMVIEW_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j4 --target camview_bench >/dev/null

# The baseline's sources come from git and are built once; a checkout without that commit runs
# the benchmark without the baseline's rows. Its camview_model_op is rebuilt when its source
# changes.
baseline=build-bench/baseline
if [ ! -x "$baseline/camview" ] && git cat-file -e "$BASELINE_COMMIT^{commit}" 2>/dev/null; then
    echo "building the baseline $BASELINE_COMMIT in $baseline"
    rm -rf "$baseline"
    mkdir -p "$baseline/src"
    git archive "$BASELINE_COMMIT" | tar -x -C "$baseline/src"
    # CAMVIEW_TESTS, the tests' option before CAMVIEW_BUILD_TESTS, works in old and new sources.
    cmake -S "$baseline/src" -B "$baseline/build" -DCMAKE_BUILD_TYPE=Release -DCAMVIEW_TESTS=OFF >/dev/null
    cmake --build "$baseline/build" -j4 --target camview camview_model >/dev/null
    cp "$baseline/build/camview" "$baseline/camview"
fi
model_op="$baseline/camview_model_op"
if [ -x "$baseline/camview" ] && { [ ! -x "$model_op" ] || [ bench/model_op.cpp -nt "$model_op" ] ||
    [ bench/model_digest.h -nt "$model_op" ]; }; then
    libraries="$baseline/build/src/camview"
    c++ -std=c++17 -O3 -DNDEBUG -I"$baseline/src/src" -Ibench bench/model_op.cpp \
        "$libraries/model/libcamview_model.a" "$libraries/text/libcamview_text.a" \
        "$libraries/math/libcamview_math.a" -o "$model_op"
fi
baseline_option=()
[ -x "$baseline/camview_model_op" ] && baseline_option=(--baseline "$baseline")

build-bench/bench/camview_bench --data build-bench/bench-data "${baseline_option[@]}" "$@"
