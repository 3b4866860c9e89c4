#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// Google Benchmark's arguments with the list and its bare work run in shuffled turns, so a busy machine
// slows both alike.
inline void initializeInterleaved(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
}

// The catalogue sizes the list benchmarks run at: 100k films, and 1M with RALO_BENCH_1M=1.
inline std::vector<int> listBenchSizes() {
    std::vector<int> sizes = {100000};
    const char* large = std::getenv("RALO_BENCH_1M");
    if (large != nullptr && std::strcmp(large, "1") == 0)
        sizes.push_back(1000000);
    return sizes;
}
