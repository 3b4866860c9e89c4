// Load and save of generated catalogues, each measured beside a plain read or write of the same bytes in
// the same run; the summary at the end gives the ratios, which are what counts, not the times.
#include "bench/support/benchcatalogue.h"
#include "bench/support/medianreporter.h"
#include "model/catalog.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int kSizes[] = {1000, 10000, 100000, 1000000};

std::string pathFor(const char* what, int films) {
    return benchWorkDir() + "/" + what + "-" + std::to_string(films) + ".rlo";
}

std::vector<char> fileBytes(const std::string& path) {
    std::vector<char> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    std::fseek(f, 0, SEEK_END);
    bytes.resize(size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
        bytes.clear();
    std::fclose(f);
    return bytes;
}

// One generated catalogue per size, saved once; the load and raw-read runs read that file.
struct Fixture {
    CCatalog catalog;
    std::string file;
    std::vector<char> bytes;
};

Fixture& fixture(int films) {
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[films];
    if (!slot) {
        slot = std::make_unique<Fixture>();
        fillBenchCatalogue(slot->catalog, films);
        slot->file = pathFor("source", films);
        slot->catalog.fileName.assign(slot->file.c_str());
        if (!slot->catalog.save()) {
            std::perror("save");
            std::exit(1);
        }
        slot->bytes = fileBytes(slot->file);
    }
    return *slot;
}

void BM_Load(benchmark::State& state) {
    const int films = int(state.range(0));
    Fixture& fx = fixture(films);
    for (auto _ : state) {
        auto catalog = std::make_unique<CCatalog>();
        catalog->fileName.assign(fx.file.c_str());
        const bool ok = catalog->open();
        benchmark::DoNotOptimize(catalog->cassettes.first);
        // Freeing the catalogue is not part of loading it.
        state.PauseTiming();
        if (!ok || catalog->totalFilmCount() != films)
            state.SkipWithError("load failed");
        catalog.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fx.bytes.size()));
}

void BM_RawRead(benchmark::State& state) {
    Fixture& fx = fixture(int(state.range(0)));
    std::vector<char> buffer(fx.bytes.size());
    for (auto _ : state) {
        FILE* f = std::fopen(fx.file.c_str(), "rb");
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        if (n != buffer.size())
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fx.bytes.size()));
}

void BM_Save(benchmark::State& state) {
    const int films = int(state.range(0));
    Fixture& fx = fixture(films);
    const std::string target = pathFor("save", films);
    fx.catalog.fileName.assign(target.c_str());
    for (auto _ : state) {
        if (!fx.catalog.save())
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fx.bytes.size()));
}

// What any save of these bytes costs at least: one write, flushed to the disk, closed.
void BM_RawWrite(benchmark::State& state) {
    const int films = int(state.range(0));
    Fixture& fx = fixture(films);
    const std::string target = pathFor("raw", films);
    for (auto _ : state) {
        FILE* f = std::fopen(target.c_str(), "wb");
        const size_t n = std::fwrite(fx.bytes.data(), 1, fx.bytes.size(), f);
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
        if (n != fx.bytes.size())
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fx.bytes.size()));
}

// Five runs each: the ratios are taken between medians, since a run of a fraction of a millisecond
// moves by a tenth from one to the next on a shared machine.
void sizes(benchmark::internal::Benchmark* b) {
    for (int n : kSizes)
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_RawRead)->Apply(sizes);
BENCHMARK(BM_Load)->Apply(sizes);
BENCHMARK(BM_RawWrite)->Apply(sizes);
BENCHMARK(BM_Save)->Apply(sizes);

// The ratios, each with its target; false when one was missed.
bool printSummary(const MedianReporter& r) {
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    auto at = [&r](const char* name, int films) {
        return r.time(std::string(name) + "/" + std::to_string(films));
    };
    constexpr double kLoadTarget = 10, kSaveTarget = 5, kPerFilmTarget = 1.5;
    bool met = true;
    std::printf("\nRatios (same run; targets: load <= %.0fx raw read, save <= %.0fx raw write, per-film cost "
                "at the largest size within %.1fx of the smallest)\n",
                kLoadTarget, kSaveTarget, kPerFilmTarget);
    std::printf("%10s %16s %16s\n", "films", "load/raw read", "save/raw write");
    for (int n : kSizes) {
        const double load = ratio(at("BM_Load", n), at("BM_RawRead", n));
        const double save = ratio(at("BM_Save", n), at("BM_RawWrite", n));
        std::printf("%10d %15.2fx %15.2fx", n, load, save);
        std::printf("  (load %s, save %s)\n", verdict(load, kLoadTarget, met),
                    verdict(save, kSaveTarget, met));
    }
    const int small = kSizes[0], large = kSizes[std::size(kSizes) - 1];
    auto perFilm = [&](const char* name, int n) { return at(name, n) / n; };
    const double load = ratio(perFilm("BM_Load", large), perFilm("BM_Load", small));
    const double save = ratio(perFilm("BM_Save", large), perFilm("BM_Save", small));
    std::printf("per-film cost at %dk vs %dk: load %.2fx (%s), save %.2fx (%s)\n", large / 1000, small / 1000,
                load, verdict(load, kPerFilmTarget, met), save, verdict(save, kPerFilmTarget, met));
    return met;
}

} // namespace

int main(int argc, char** argv) {
    const int status = runWithMedians(argc, argv, printSummary);
    const std::string dir = benchWorkDir();
    for (int n : kSizes)
        for (const char* what : {"source", "save", "raw"})
            std::remove(pathFor(what, n).c_str());
    rmdir(dir.c_str());
    return status;
}
