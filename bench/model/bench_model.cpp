// Load and save of generated catalogues, each measured beside a plain read or write of the same bytes in
// the same run; the summary at the end gives the ratios, which are what counts, not the times.
#include "bench/support/benchcatalogue.h"
#include "bench/support/medianreporter.h"
#include "model/catalog.h"
#include "tests/support/memoryuse.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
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

// --- The text form: a file of film records beside files of as many blank lines, wherever the form lets
// a line be blank. A blank line must cost no more than a film record, in time and in memory.

enum TextKind { kTextFilms, kBlankFilmLines, kBlankCassetteLines, kBlankLinesAfter, kTextKinds };
const char* const kTextKindNames[kTextKinds] = {"film records", "blank film lines", "blank cassettes",
                                                "blank lines after"};
const int kTextLines[] = {100000, 1000000};

std::string textFormOf(const CCatalog& catalog) {
    std::string text = std::to_string(catalog.cassettes.itemCount) + "\n";
    char start[16], end[16];
    for (auto* c = catalog.cassettes.first; c != nullptr; c = c->nextNode) {
        const CCassette& cassette = *c->item;
        text += std::to_string(cassette.number) + "\t" + cassette.label.chars + "\t" +
                std::to_string(cassette.lengthMinutes) + "\n" + std::to_string(cassette.films.itemCount) +
                "\n";
        for (auto* f = cassette.films.first; f != nullptr; f = f->nextNode) {
            const CFilm& film = *f->item;
            text += std::string(film.formatStart(start)) + "\t" + film.title.chars + "\t" +
                    film.formatEnd(end) + "\t" + film.genre.chars + "\t" +
                    (film.isStandardPlay ? "SP" : "LP") + "\n";
        }
        text += "\n";
    }
    return text;
}

// `lines` film records (ten a cassette), or `lines` blank lines: as the film lines of one cassette, as
// cassettes of three blank lines each, or after a one-cassette catalogue.
std::string textFormWith(TextKind kind, int lines) {
    const std::string blank(size_t(lines), '\n');
    switch (kind) {
    case kTextFilms: {
        CCatalog catalog;
        fillBenchCatalogue(catalog, lines);
        return textFormOf(catalog);
    }
    case kBlankFilmLines:
        return "1\n1\tA\t240\n" + std::to_string(lines) + "\n" + blank + "\n";
    case kBlankCassetteLines:
        return std::to_string(lines / 3) + "\n" + blank.substr(0, size_t(lines / 3 * 3));
    case kBlankLinesAfter:
    case kTextKinds:
        break;
    }
    return "1\n1\tA\t240\n0\n\n" + blank;
}

std::string textPath(int kind, int lines) {
    return benchWorkDir() + "/text-" + std::to_string(kind) + "-" + std::to_string(lines) + ".txt";
}

const std::string& textFile(TextKind kind, int lines) {
    static std::map<std::pair<int, int>, std::string> files;
    std::string& path = files[{kind, lines}];
    if (path.empty()) {
        path = textPath(kind, lines);
        const std::string bytes = textFormWith(kind, lines);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
            std::fclose(f) != 0) {
            std::perror("text form");
            std::exit(1);
        }
    }
    return path;
}

// The peak resident memory of each load above what was resident before it, in MB, by kind and size.
std::map<std::pair<int, int>, std::vector<double>> textLoadPeaksMb;

double medianPeakMb(int kind, int lines) {
    std::vector<double> peaks = textLoadPeaksMb[{kind, lines}];
    if (peaks.empty())
        return 0;
    std::nth_element(peaks.begin(), peaks.begin() + peaks.size() / 2, peaks.end());
    return peaks[peaks.size() / 2];
}

void BM_TextLoad(benchmark::State& state) {
    const auto kind = TextKind(state.range(0));
    const int lines = int(state.range(1));
    const std::string& file = textFile(kind, lines);
    for (auto _ : state) {
        state.PauseTiming();
        // What earlier runs freed goes back to the system, so it does not hide this run's peak.
        malloc_trim(0);
        const size_t before = residentBytes();
        const bool peakReset = resetPeakMemory();
        state.ResumeTiming();
        auto catalog = std::make_unique<CCatalog>();
        catalog->fileName.assign(file.c_str());
        const LoadResult result = catalog->load();
        benchmark::DoNotOptimize(catalog->cassettes.first);
        state.PauseTiming();
        const size_t peak = peakResidentBytes();
        if (peakReset && before > 0 && peak >= before)
            textLoadPeaksMb[{kind, lines}].push_back(double(peak - before) / (1 << 20));
        if (!result.read())
            state.SkipWithError("load failed");
        catalog.reset();
        state.ResumeTiming();
    }
}

void textSizes(benchmark::internal::Benchmark* b) {
    for (int lines : kTextLines)
        for (int kind = 0; kind < kTextKinds; ++kind)
            b->Args({kind, lines});
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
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
BENCHMARK(BM_TextLoad)->Apply(textSizes);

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

    constexpr double kBlankTarget = 1;
    std::printf("\nText form: N blank lines against N film records (same run; target: time and peak memory "
                "<= %.0fx)\n",
                kBlankTarget);
    std::printf("%10s %20s %10s %10s %12s %10s\n", "lines", "", "time ms", "time", "peak MB", "peak");
    for (int n : kTextLines) {
        auto time = [&](int kind) {
            return r.time("BM_TextLoad/" + std::to_string(kind) + "/" + std::to_string(n));
        };
        const double filmsTime = time(kTextFilms), filmsPeak = medianPeakMb(kTextFilms, n);
        for (int kind = 0; kind < kTextKinds; ++kind) {
            const double t = ratio(time(kind), filmsTime);
            const double peak = ratio(medianPeakMb(kind, n), filmsPeak);
            std::printf("%10d %20s %10.1f %9.2fx %12.1f %9.2fx", n, kTextKindNames[kind], time(kind), t,
                        medianPeakMb(kind, n), peak);
            if (kind == kTextFilms)
                std::printf("\n");
            else
                std::printf("  (time %s, peak %s)\n", verdict(t, kBlankTarget, met),
                            verdict(peak, kBlankTarget, met));
        }
    }
    return met;
}

} // namespace

int main(int argc, char** argv) {
    const int status = runWithMedians(argc, argv, printSummary);
    const std::string dir = benchWorkDir();
    for (int n : kSizes)
        for (const char* what : {"source", "save", "raw"})
            std::remove(pathFor(what, n).c_str());
    for (int n : kTextLines)
        for (int kind = 0; kind < kTextKinds; ++kind)
            std::remove(textPath(kind, n).c_str());
    rmdir(dir.c_str());
    return status;
}
