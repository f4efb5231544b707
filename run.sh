#!/usr/bin/env bash
# Builds the viewer (Release, in build/) and starts it with assets/ as its working directory.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
require_packages "${BUILD_PACKAGES[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCAMVIEW_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"

if [ ! -x build/camview ]; then
    echo "The libraries are built; there is no viewer yet."
    exit 0
fi
cd assets
exec ../build/camview "$@"
