#!/usr/bin/env bash
# Fails when an archive defines a name in the global namespace that no public header declares:
# the libraries keep their own names in camview::detail (or an unnamed namespace), so that they
# cannot clash with a program's.
#   tests/interface/global_names_test.sh ARCHIVE... -- PUBLIC_HEADER...
set -euo pipefail

archives=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    archives+=("$1")
    shift
done
shift
headers=("$@")

# top_names: the outermost name of each mangled symbol read, one per line ("std" for the standard
# library's abbreviations); a symbol that is not a C++ name as it is.
top_names() {
    awk '{
        s = $0
        if (s !~ /^_Z/) { print s; next }
        s = substr(s, 3)
        sub(/^(T[VISTHW]|GV|GR)/, "", s)
        sub(/^Z+/, "", s)
        sub(/^L/, "", s)
        if (s ~ /^N/) { s = substr(s, 2); sub(/^[rVKRO]+/, "", s) }
        if (s ~ /^S[tabsiod]/) { print "std"; next }
        if (match(s, /^[0-9]+/)) { print substr(s, RLENGTH + 1, substr(s, 1, RLENGTH) + 0); next }
        print "operator " s
    }'
}

status=0
for archive in "${archives[@]}"; do
    while read -r name; do
        case $name in
        # The header-only libraries compiled in (fast_float, nlohmann-json) keep their own names.
        camview | std | __gnu_cxx | fast_float | nlohmann | DW.ref.* | "operator nw"* | "operator dl"*) continue ;;
        esac
        if ! grep -qw -- "$name" "${headers[@]}"; then
            echo "$(basename "$archive"): global name '$name' is in no public header"
            status=1
        fi
    done < <(nm --defined-only --extern-only "$archive" | awk 'NF == 3 { print $3 }' | top_names | sort -u)
done
exit $status
