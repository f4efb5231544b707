#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source in build-test's compile database
# and over the fuzz targets in build-fuzz's, when that build exists (./fuzz/run.sh configures it).
# Arguments, regular expressions, narrow the run to the files whose path matches one of them;
# --part test or --part fuzz runs one of the two builds' parts only:
#   scripts/clang_tidy.sh src/camview/text/ tests/text/
#   scripts/clang_tidy.sh --part fuzz
set -euo pipefail
cd "$(dirname "$0")/.."

part=all
if [ "${1:-}" = --part ]; then
    part=$2
    shift 2
fi
[ $# -gt 0 ] || set -- "."
any=$(IFS='|' && echo "$*")
jobs=$(nproc)

# tidy build regex: clang-tidy over the files of one build that match, without the command lines
# and the counts of warnings from outside the project that run-clang-tidy prints around them.
tidy() {
    run-clang-tidy -p "$1" -j "$jobs" -quiet "$2" 2>&1 |
        sed -e 's/\x1b\[[0-9;]*m//g' -e '/^clang-tidy[-0-9]* .*-p=/d' -e '/^[0-9]* warnings\? generated\.$/d'
}

if [ "$part" != fuzz ]; then
    [ -f build-test/compile_commands.json ] ||
        cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DCAMVIEW_WERROR=ON >/dev/null
    tidy build-test "$any"
fi
if [ "$part" != test ] && [ -f build-fuzz/compile_commands.json ]; then
    # The libraries are checked in build-test already; from this build only the fuzz targets are new.
    tidy build-fuzz "^(?=.*($any))$PWD/fuzz/"
fi
