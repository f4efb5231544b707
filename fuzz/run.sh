#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build-fuzz/), replays the committed corpus through each
# target, then fuzzes every target for an equal share of a time budget, as many at once as there are
# cores for their workers.
#
#   ./fuzz/run.sh              replay, then 60 seconds of fuzzing in all (what ./test.sh runs)
#   ./fuzz/run.sh 3600 4       replay, then one hour in all, 4 parallel workers per target
#   ./fuzz/run.sh 0            replay only
#
# New inputs go to build-fuzz/corpus/<target>/ (kept between runs, never committed); a crash, leak or
# timeout leaves its input in build-fuzz/artifacts/ and makes the script fail. Copy an input worth
# keeping into fuzz/corpus/<corpus>/ after fixing what it found.
set -euo pipefail
cd "$(dirname "$0")/.."

total_seconds=${1:-60}
workers=${2:-1}
build=build-fuzz

# target:corpus folder under fuzz/corpus
targets=(
    fuzz_tokenizer:tokenizer
    fuzz_obj_reader:obj
    fuzz_mtl_reader:mtl
    fuzz_model_operations:operations
    fuzz_camera_readers:cameras
)
# seed_folders CORPUS: the folders whose files seed a target with that corpus; the targets that
# take OBJ text also get Assimp's OBJ test files (gathered below).
seed_folders() {
    echo "fuzz/corpus/$1"
    case $1 in obj | operations) echo "$build/peer-seeds" ;; esac
}

# Warnings are errors here too, with clang's check of names reserved to the implementation (_Upper,
# __x) on the libraries and the targets, which clang-tidy leaves to this build.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS=-Wreserved-identifier -DCAMVIEW_FUZZ=ON -DCAMVIEW_BUILD_TESTS=OFF \
    -DCAMVIEW_WERROR=ON >/dev/null
names=()
for entry in "${targets[@]}"; do names+=("${entry%%:*}"); done
cmake --build "$build" -j 4 --target "${names[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Bounds for one input: anything slower than this or larger than this much memory is a fault.
limits=(-timeout=10 -rss_limit_mb=2048 -max_len=65536)

# Assimp's OBJ test files, from Debian's assimp-testmodels package.
peer_models=/usr/share/assimp/models
[ -d "$peer_models" ] || {
    echo "error: $peer_models is missing: install the assimp-testmodels package" >&2
    exit 1
}
rm -rf "$build/peer-seeds"
mkdir -p "$build/peer-seeds"
find "$peer_models" -iname '*.obj' -exec cp --backup=numbered -t "$build/peer-seeds" {} +

mkdir -p "$build/artifacts"
# The targets' scratch files; a worker that libFuzzer stops cannot remove its own.
export TMPDIR=$PWD/$build/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
for entry in "${targets[@]}"; do
    name=${entry%%:*}
    mapfile -t seeds < <(seed_folders "${entry#*:}")
    count=$(find "${seeds[@]}" -type f | wc -l)
    echo "== replay $name ($count inputs from ${seeds[*]})"
    [ "$count" -gt 0 ] || {
        echo "error: no inputs in ${seeds[*]}" >&2
        exit 1
    }
    find "${seeds[@]}" -type f -print0 | xargs -0 "$build/fuzz/$name" "${limits[@]}" \
        -artifact_prefix="$build/artifacts/$name-" >"$build/$name-replay.log" 2>&1 ||
        {
            tail -n 60 "$build/$name-replay.log"
            exit 1
        }
done

[ "$total_seconds" -gt 0 ] || exit 0
share=$((total_seconds / ${#targets[@]}))
[ "$share" -gt 0 ] || share=1
if [ "$workers" -gt 1 ]; then
    parallel=(-fork="$workers" -ignore_crashes=0)
else
    parallel=()
fi

# fuzz ENTRY: fuzzes one target for its share, then prints its last status lines, or the end of its
# log when it found something.
fuzz() {
    local name=${1%%:*} seeds work log
    mapfile -t seeds < <(seed_folders "${1#*:}")
    work=$build/corpus/$name
    log=$build/$name-fuzz.log
    mkdir -p "$work"
    echo "== fuzz $name for ${share}s with $workers worker(s)"
    "$build/fuzz/$name" "${limits[@]}" "${parallel[@]}" -max_total_time="$share" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name-" "$work" "${seeds[@]}" >"$log" 2>&1 ||
        {
            tail -n 80 "$log"
            return 1
        }
    # The last status line: "DONE" with one worker, "#runs: cov ..." with several.
    grep -E '#[0-9]+.*DONE|^#[0-9]+: cov|^stat::(number_of_executed_units|new_units_added)' "$log" |
        tail -n 3 || true
}

# As many targets fuzz at once as the cores hold their workers; their reports follow in order.
slots=$(($(nproc) / workers))
[ "$slots" -gt 0 ] || slots=1
failed=0
running=0
for entry in "${targets[@]}"; do
    if [ "$running" -ge "$slots" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    fuzz "$entry" >"$build/${entry%%:*}-fuzz.report" 2>&1 &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
for entry in "${targets[@]}"; do cat "$build/${entry%%:*}-fuzz.report"; done
exit "$failed"
