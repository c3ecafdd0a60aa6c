#!/usr/bin/env bash
# fuzz.sh BUILD_DIR SECONDS: runs every fuzz target over its corpus in fuzz/corpus/NAME.
# New inputs go to a scratch directory, so the committed corpus changes only by hand.
# fuzz_movie_load also starts from every movie of ../shared/swf-suite and ../shared/swf-samples
# when those folders are present (copied to a scratch folder, never into the repository).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=$2
status=0
for bin in "$build"/fuzz/fuzz_*; do
    [ -x "$bin" ] || continue
    name=$(basename "$bin")
    corpus="$top/fuzz/corpus/${name#fuzz_}"
    scratch=$(mktemp -d)
    echo "-- $name for ${seconds}s"
    mkdir -p "$corpus"
    seeds=()
    if [ "$name" = fuzz_movie_load ]; then
        shared=$(mktemp -d)
        seeds=("$shared")
        for dir in "$top/../shared/swf-suite" "$top/../shared/swf-samples"; do
            [ -d "$dir" ] || continue
            find "$dir" -name '*.swf' -print0 | while IFS= read -r -d '' f; do
                cp "$f" "$shared/$(printf '%s' "$f" | md5sum | cut -c1-16).swf"
            done
        done
    fi
    if ! "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "$scratch" "$corpus" \
            "${seeds[@]}" \
            >"$scratch.log" 2>&1; then
        tail -50 "$scratch.log"
        status=1
    fi
    rm -rf "$scratch" "$scratch.log" "${seeds[@]}"
done
exit $status
