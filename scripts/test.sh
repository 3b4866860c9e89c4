#!/usr/bin/env bash
# Builds and runs every test: the normal build with ctest, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the catalogue loader's tests under ThreadSanitizer, then each fuzzer for a
# fixed number of runs on its seed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRALO_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

echo "== sanitizers"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRALO_SANITIZE=ON -DRALO_BENCH=OFF -DRALO_WERROR=ON
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600

echo "== threads"
# The catalogue loader reads large files on a second thread: its tests again under ThreadSanitizer.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRALO_THREAD_SANITIZE=ON -DRALO_BENCH=OFF -DRALO_WERROR=ON
cmake --build build-tsan -j "$jobs" --target test_model
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/model/test_model --gtest_filter='ReadAhead.*:CatalogFile.*'

echo "== fuzzers"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRALO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DRALO_WERROR=ON
cmake --build build-fuzz -j "$jobs"
runs=${RALO_FUZZ_RUNS:-50000}
for fuzzer in build-fuzz/fuzz/*/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    seeds="$root/fuzz/$(basename "$(dirname "$fuzzer")")/corpus"
    work=$(mktemp -d)
    cp -r "$seeds"/. "$work"/ 2>/dev/null || true
    echo "-- $name: $runs runs"
    "$fuzzer" -runs="$runs" -max_len=4096 -timeout=10 "$work" 2>&1 | tail -n 3
    rm -rf "$work"
done
echo "== all tests passed"
