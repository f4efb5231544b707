#!/usr/bin/env bash
# Builds the benchmark in Release (build-bench/), generates the grid files it reads under
# build-bench/bench-data/ when they are missing, and prints the table. Arguments go to
# camview_bench, e.g. ./bench/run.sh --runs 5 --sides 1000,1415
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
require_packages "${BUILD_PACKAGES[@]}" libtinyobjloader-dev

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCAMVIEW_TESTS=OFF >/dev/null
cmake --build build-bench -j4 --target camview_bench >/dev/null
build-bench/bench/camview_bench --data build-bench/bench-data "$@"
