#!/usr/bin/env bash
# Builds and runs every test: the format check, the normal build with ctest, the same tests beside a CUPS
# server that cannot be reached and beside one with a default printer, the Release build the README
# documents, the tests built with clang under AddressSanitizer and UndefinedBehaviorSanitizer, then each
# fuzzer for a fixed number of runs on its seed corpus, in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer and in one with UndefinedBehaviorSanitizer alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Each stage says how far into the run it starts, for the README's figures.
stage() { echo "== $1 (at ${SECONDS} s)"; }

stage "format"
# Every tracked C++ file as .clang-format has it; "clang-format -i FILE" mends one.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

stage "build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRALO_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

stage "printers"
# No test may depend on the machine's printers or send them anything: once with no CUPS server to reach,
# once with a private one whose default printer must see no job.
CUPS_SERVER=$root/build/no-cupsd.sock ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
"$root/scripts/with-fake-printer.sh" ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

stage "release build"
# The configuration the README's benchmark commands build; a warning in it fails the run. The benchmarks
# themselves are not run.
cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DRALO_WERROR=ON
cmake --build build-rel -j "$jobs"

stage "clang with sanitizers"
# The second compiler sees what GCC does not (and the other way round); its sanitizers check every test.
cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DRALO_SANITIZE=ON \
    -DRALO_BENCH=OFF -DRALO_WERROR=ON
cmake --build build-clang -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-clang --output-on-failure -j "$jobs" --timeout 600

stage "fuzzers"
runs=${RALO_FUZZ_RUNS:-50000}
for build in build-fuzz:address,undefined build-fuzz-ubsan:undefined; do
    dir=${build%%:*}
    sanitizers=${build#*:}
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRALO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
        -DRALO_FUZZ_SANITIZERS="$sanitizers" -DRALO_WERROR=ON
    cmake --build "$dir" -j "$jobs"
    for fuzzer in "$dir"/fuzz/*/fuzz_*; do
        [ -x "$fuzzer" ] || continue
        name=$(basename "$fuzzer")
        seeds="$root/fuzz/$(basename "$(dirname "$fuzzer")")/corpus"
        work=$(mktemp -d)
        cp -r "$seeds"/. "$work"/ 2>/dev/null || true
        echo "-- $name ($sanitizers): $runs runs"
        # Inputs up to 16 KB: the catalogue fuzzer reads its files in blocks of 61 bytes, so they cross many.
        "$fuzzer" -runs="$runs" -max_len=16384 -timeout=10 "$work" 2>&1 | tail -n 3
        rm -rf "$work"
    done
done
stage "all tests passed"
