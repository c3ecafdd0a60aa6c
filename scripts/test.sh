#!/usr/bin/env bash
# Builds Tavo and runs every test: the normal build, the same tests under
# AddressSanitizer + UndefinedBehaviorSanitizer, and a short run of every fuzz target.
# --quick runs only the normal build's tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
quick=0
[ "${1:-}" = "--quick" ] && quick=1

"$top/scripts/deps.sh"
jobs=$(nproc)

echo "== build and test"
"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# TAVO_FUZZ_SECONDS sets the fuzzers' time below; the test runs keep their fixed seeds.
env -u TAVO_FUZZ_SECONDS "$top/scripts/with-services.sh" ctest --test-dir "$top/build" \
    --output-on-failure -j "$jobs"

if [ $quick -eq 1 ]; then
    exit 0
fi

echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
"$top/scripts/build.sh" "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTAVO_SANITIZE=ON -DTAVO_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
env -u TAVO_FUZZ_SECONDS "$top/scripts/with-services.sh" ctest --test-dir "$top/build-asan" \
    --output-on-failure -j "$jobs" -LE nosanitize

echo "== operator-sequence fuzzer under the sanitizers, ${TAVO_OPERATOR_FUZZ_SECONDS:-60} s"
TAVO_FUZZ_SECONDS=${TAVO_OPERATOR_FUZZ_SECONDS:-60} "$top/scripts/with-services.sh" \
    ctest --test-dir "$top/build-asan" --output-on-failure -R '^app_operator_fuzz$'
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "== fuzz targets, briefly"
"$top/scripts/build.sh" "$top/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVO_FUZZ=ON \
    -DTAVO_GUI=OFF -DTAVO_TESTS=OFF -DTAVO_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
"$top/scripts/fuzz.sh" "$top/build-fuzz" "${TAVO_FUZZ_SECONDS:-20}"
