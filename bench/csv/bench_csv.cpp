// The CSV import of a generated catalogue beside what it cannot do without, in the same run: loading the
// same catalogue's binary form, plus one bare pass that splits the CSV bytes into fields.
#include "bench/support/benchcatalogue.h"
#include "bench/support/medianreporter.h"
#include "model/catalog.h"
#include "output/csvexport.h"
#include "output/csvimport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Film counts, used as benchmark arguments and as part of the file names, so fixture(),
// printSummary() and the cleanup in main() must all go by this list.
const int kSizes[] = {100000, 1000000};

struct Fixture {
    std::string binaryFile;
    std::string csvFile;
};

// pathFor("catalogue.csv", 100000) ends in "/catalogue.csv-100000". main() builds the same names
// again to delete the files.
std::string pathFor(const char* what, int films) {
    return benchWorkDir() + "/" + what + "-" + std::to_string(films);
}

// Writes one generated catalogue in both forms the first time a size is asked for, and returns the
// same paths afterwards. The benchmarks call it before their loop, so the writing is not timed.
Fixture& fixture(int films) {
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[films];
    if (!slot) {
        slot = std::make_unique<Fixture>();
        CCatalog catalog;
        fillBenchCatalogue(catalog, films);
        slot->binaryFile = pathFor("catalogue.rlo", films);
        slot->csvFile = pathFor("catalogue.csv", films);
        catalog.fileName.assign(slot->binaryFile.c_str());
        FILE* csv = std::fopen(slot->csvFile.c_str(), "wb");
        // fclose is checked too, because buffered bytes may reach the disk only then and a full
        // disk would show up there. A failure ends the program, since no ratio could be made
        // without both files.
        if (!catalog.save() || csv == nullptr || !writeCsv(csv, catalog, CsvFormat{}) ||
            std::fclose(csv) != 0) {
            std::perror("fixture");
            std::exit(1);
        }
    }
    return *slot;
}

// Reads the file and builds the catalogue from it, as Import CSV does into an empty catalogue.
void BM_ImportCsv(benchmark::State& state) {
    const int films = int(state.range(0));
    Fixture& fx = fixture(films);
    for (auto _ : state) {
        // On the heap, so that it can be destroyed by reset() while the timer is paused.
        auto catalog = std::make_unique<CCatalog>();
        std::string bytes;
        int error = 0;
        if (!readCsvFile(fx.csvFile.c_str(), bytes, error))
            state.SkipWithError("read failed");
        std::unique_ptr<CsvImport> import = readCsv(bytes, *catalog);
        applyCsvImport(*import, *catalog);
        benchmark::DoNotOptimize(catalog->cassettes.first);
        // Checking the result and freeing the import and the catalogue stay out of the time. A
        // wrong film count or a reported problem marks the run as failed, so a quick but partial
        // import can't pass as a good one.
        state.PauseTiming();
        if (catalog->totalFilmCount() != films || import->problemCount != 0)
            state.SkipWithError("import incomplete");
        import.reset();
        catalog.reset();
        state.ResumeTiming();
    }
}

// First half of the base the import is held against: the same films read from the binary file,
// with the checks and the freeing untimed as in the import.
void BM_LoadBinary(benchmark::State& state) {
    const int films = int(state.range(0));
    Fixture& fx = fixture(films);
    for (auto _ : state) {
        auto catalog = std::make_unique<CCatalog>();
        catalog->fileName.assign(fx.binaryFile.c_str());
        const bool ok = catalog->open();
        benchmark::DoNotOptimize(catalog->cassettes.first);
        state.PauseTiming();
        if (!ok || catalog->totalFilmCount() != films)
            state.SkipWithError("load failed");
        catalog.reset();
        state.ResumeTiming();
    }
}

// The least any reader of the file does: read it and find every field and row, quotes included.
void BM_ParseCsvBytes(benchmark::State& state) {
    Fixture& fx = fixture(int(state.range(0)));
    for (auto _ : state) {
        std::string bytes;
        int error = 0;
        if (!readCsvFile(fx.csvFile.c_str(), bytes, error))
            state.SkipWithError("read failed");
        size_t fields = 0, rows = 0;
        bool quoted = false;
        for (const char c : bytes) {
            // A doubled quote inside a field flips the flag twice and leaves it as it was. In
            // "a"";b";c the first semicolon is inside quotes and is skipped, the second is
            // counted.
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && c == ';')
                ++fields;
            else if (!quoted && c == '\n')
                ++rows;
        }
        // Keeps the counters in use, so the compiler can't drop the loop that is being measured.
        benchmark::DoNotOptimize(fields);
        benchmark::DoNotOptimize(rows);
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : kSizes)
        b->Arg(n);
    // Five repetitions with only the aggregates reported, medians among them.
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_LoadBinary)->Apply(sizes);
BENCHMARK(BM_ParseCsvBytes)->Apply(sizes);
BENCHMARK(BM_ImportCsv)->Apply(sizes);

// The target holds at 1M rows; the smaller size shows how the cost grows and is not judged.
bool printSummary(const MedianReporter& r) {
    // Builds names such as BM_ImportCsv/100000 from the function's name and its argument, so
    // renaming a benchmark means changing the strings below as well.
    auto at = [&r](const char* name, int films) {
        return r.time(std::string(name) + "/" + std::to_string(films));
    };
    constexpr double kTarget = 3;
    bool met = true;
    std::printf("\nRatios (same run; target at 1M rows: import <= %.0fx (binary load + one parse of the CSV "
                "bytes))\n",
                kTarget);
    std::printf("%10s %28s\n", "films", "import/(load + parse)");
    for (int n : kSizes) {
        const double base = at("BM_LoadBinary", n) + at("BM_ParseCsvBytes", n);
        // With a load of 200 ms, a parse of 100 ms and an import of 750 ms this gives 2.50x. A
        // base that is not above zero prints 0.00x instead of dividing by it.
        const double ratio = base > 0 ? at("BM_ImportCsv", n) / base : 0.0;
        std::printf("%10d %27.2fx", n, ratio);
        if (n == 1000000)
            std::printf("  (%s)", verdict(ratio, kTarget, met));
        std::printf("\n");
    }
    return met;
}

} // namespace

int main(int argc, char** argv) {
    const int status = runWithMedians(argc, argv, printSummary);
    // rmdir removes only an empty directory, so the files go first. Results of remove are ignored,
    // since a size that was never run has no files.
    for (int n : kSizes)
        for (const char* what : {"catalogue.rlo", "catalogue.csv"})
            std::remove(pathFor(what, n).c_str());
    rmdir(benchWorkDir().c_str());
    return status;
}
