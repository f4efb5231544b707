#!/usr/bin/env bash
# The benchmarks of saving, camera data, thumbnails and drawing: builds camview_data_bench and
# the programs it runs in Release (build-bench/), starts a virtual display (Xvfb) for the cases
# that draw, and prints the table. The data are generated under build-bench/bench-data/ when
# missing. Arguments go to camview_data_bench, e.g. ./bench/data_run.sh --runs 5 --core 7
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/virtual_display.sh
require_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" "${DATA_BENCH_PACKAGES[@]}"

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCAMVIEW_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j4 --target camview_data_bench >/dev/null
mkdir -p build-bench/bench-data

start_viewer_session
build-bench/bench/data/camview_data_bench --data build-bench/bench-data "$@"
