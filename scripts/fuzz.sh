#!/usr/bin/env bash
# fuzz.sh BUILD_DIR SECONDS: runs every fuzz target over its corpus in fuzz/corpus/NAME.
# New inputs go to a scratch directory, so the committed corpus changes only by hand.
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
    if ! "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "$scratch" "$corpus" \
            >"$scratch.log" 2>&1; then
        tail -50 "$scratch.log"
        status=1
    fi
    rm -rf "$scratch" "$scratch.log"
done
exit $status
