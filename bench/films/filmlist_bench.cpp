// The film list at 100k films in 10k cassettes: each job of CFilmListWnd beside the bare work on the same
// rows in the same run, printed as ratios.
#include "films/filmlistwnd.h"
#include "films/filmrows.h"
#include "model/catalog.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCassettes = 10000;
constexpr int kFilmsPerCassette = 10;
const char* const kNoMatch = "\x01nothing";

struct Fixture {
    CCatalog catalog;
    QWidget parent;
    CFilmListWnd wnd;
    std::vector<CFilm*> catalogueOrder;
    CCassette* middle = nullptr;
};

Fixture* fixture = nullptr;

// A fixed pseudo-random sequence, so every run sorts the same titles.
uint32_t nextRandom() {
    static uint32_t state = 12345;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void buildCatalogue(CCatalog& catalog) {
    static const char letters[] =
        "ABCDEFGHIJKLMNOPRSTUVZabcdefghijklmnoprstuvz \xC8\xE8\x8A\x9A\x8E\x9E\xE1\xED";
    for (int c = 0; c < kCassettes; ++c) {
        CCassette cassette;
        cassette.number = c + 1;
        cassette.label.assign(("Kazeta " + std::to_string(c)).c_str());
        int32_t position = 0;
        for (int f = 0; f < kFilmsPerCassette; ++f) {
            std::string title;
            const int length = 6 + int(nextRandom() % 20);
            for (int i = 0; i < length; ++i)
                title += letters[nextRandom() % (sizeof letters - 1)];
            CFilm film;
            film.title.assign(title.c_str());
            film.genre.assign("drama");
            film.startSeconds = position;
            position += 60 + int32_t(nextRandom() % 10800);
            film.endSeconds = position;
            cassette.films.append(film);
        }
        catalog.cassettes.append(cassette);
    }
}

std::vector<CFilm*> collectFilms(const CCatalog& catalog) {
    std::vector<CFilm*> films;
    films.reserve(size_t(catalog.totalFilmCount()));
    for (auto* c = catalog.cassettes.first; c != nullptr; c = c->nextNode)
        for (auto* f = c->item->films.first; f != nullptr; f = f->nextNode)
            films.push_back(f->item);
    return films;
}

void Fill_list(benchmark::State& state) {
    for (auto _ : state) {
        fixture->wnd.fillAll();
        benchmark::DoNotOptimize(fixture->wnd.rows().data());
    }
}

void Fill_bare(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<CFilm*> films = collectFilms(fixture->catalog);
        benchmark::DoNotOptimize(films.data());
        benchmark::ClobberMemory();
    }
}

void sortList(benchmark::State& state, int column) {
    for (auto _ : state) {
        state.PauseTiming();
        fixture->wnd.fillAll();
        state.ResumeTiming();
        fixture->wnd.sortByColumn(column);
        benchmark::DoNotOptimize(fixture->wnd.rows().data());
    }
    fixture->wnd.fillAll();
}

void sortBare(benchmark::State& state, int column) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CFilm*> films = fixture->catalogueOrder;
        state.ResumeTiming();
        std::stable_sort(films.begin(), films.end(),
                         [column](const CFilm* a, const CFilm* b) { return compareFilms(a, b, column) < 0; });
        benchmark::DoNotOptimize(films.data());
        benchmark::ClobberMemory();
    }
}

void SortTitle_list(benchmark::State& state) {
    sortList(state, kFilmTitleColumn);
}
void SortTitle_bare(benchmark::State& state) {
    sortBare(state, kFilmTitleColumn);
}
void SortLength_list(benchmark::State& state) {
    sortList(state, kFilmLengthColumn);
}
void SortLength_bare(benchmark::State& state) {
    sortBare(state, kFilmLengthColumn);
}

// The edit of one cassette: its rows leave, then come back at the end.
void CassetteChanged_list(benchmark::State& state) {
    fixture->wnd.fillAll();
    for (auto _ : state) {
        fixture->wnd.onCassetteChanged(fixture->middle, true);
        fixture->wnd.onCassetteChanged(fixture->middle, false);
    }
    fixture->wnd.fillAll();
}

void CassetteChanged_bare(benchmark::State& state) {
    std::vector<CFilm*> films = fixture->catalogueOrder;
    for (auto _ : state) {
        for (auto* f = fixture->middle->films.first; f != nullptr; f = f->nextNode)
            films.erase(std::find(films.begin(), films.end(), f->item));
        for (auto* f = fixture->middle->films.first; f != nullptr; f = f->nextNode)
            films.push_back(f->item);
        benchmark::DoNotOptimize(films.data());
        benchmark::ClobberMemory();
    }
}

void findList(benchmark::State& state, int options) {
    fixture->wnd.fillAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture->wnd.findFilm(kNoMatch, options, true));
}

void findBare(benchmark::State& state, int options) {
    CFilm query;
    query.title.assign(kNoMatch);
    const std::vector<CFilm*>& films = fixture->catalogueOrder;
    for (auto _ : state) {
        int hit = -1;
        for (size_t row = 0; row < films.size(); ++row)
            if (films[row]->matches(&query, options) == 0) {
                hit = int(row);
                break;
            }
        benchmark::DoNotOptimize(hit);
    }
}

void FindPrefix_list(benchmark::State& state) {
    findList(state, kMatchTitle);
}
void FindPrefix_bare(benchmark::State& state) {
    findBare(state, kMatchTitle);
}
void FindAnywhere_list(benchmark::State& state) {
    findList(state, kMatchTitle | kMatchAnywhere);
}
void FindAnywhere_bare(benchmark::State& state) {
    findBare(state, kMatchTitle | kMatchAnywhere);
}

BENCHMARK(Fill_list)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Fill_bare)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SortTitle_list)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SortTitle_bare)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SortLength_list)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SortLength_bare)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(CassetteChanged_list)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(CassetteChanged_bare)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FindPrefix_list)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FindPrefix_bare)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FindAnywhere_list)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FindAnywhere_bare)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints as usual and keeps each median (or the single run without repetitions) for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                singles[name] = run.GetAdjustedRealTime();
        }
    }

    void printRatios() const {
        struct Job {
            const char* name;
            double target; // 0: no target, shown for information
        };
        const Job jobs[] = {{"Fill", 2.0},          {"SortTitle", 1.5}, {"SortLength", 1.5},
                            {"CassetteChanged", 0}, {"FindPrefix", 0},  {"FindAnywhere", 0}};
        std::printf("\nratio list / bare work on the same %d rows (%s)\n", kCassettes * kFilmsPerCassette,
                    medians.empty() ? "single runs" : "medians");
        for (const Job& job : jobs) {
            const double list = time(std::string(job.name) + "_list");
            const double bare = time(std::string(job.name) + "_bare");
            if (list <= 0 || bare <= 0)
                continue;
            const double ratio = list / bare;
            if (job.target > 0)
                std::printf("  %-16s %6.2f  (target <= %.1f: %s)\n", job.name, ratio, job.target,
                            ratio <= job.target ? "met" : "MISSED");
            else
                std::printf("  %-16s %6.2f\n", job.name, ratio);
        }
    }

private:
    double time(const std::string& name) const {
        const auto& source = medians.empty() ? singles : medians;
        const auto found = source.find(name);
        return found == source.end() ? 0 : found->second;
    }

    std::map<std::string, double> medians;
    std::map<std::string, double> singles;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    // The list and its bare work run in shuffled turns, so a busy machine slows both alike.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());

    auto owned = std::make_unique<Fixture>();
    fixture = owned.get();
    buildCatalogue(fixture->catalog);
    fixture->catalogueOrder = collectFilms(fixture->catalog);
    fixture->middle = fixture->catalog.cassettes.getAt(kCassettes / 2);
    fixture->wnd.catalog = &fixture->catalog;
    fixture->wnd.createWindow(&fixture->parent, &fixture->parent);
    fixture->parent.resize(900, 600);
    fixture->wnd.setGeometry(0, 0, 900, 600);
    fixture->parent.show();
    fixture->wnd.show();
    QApplication::processEvents();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    fixture = nullptr;
    return 0;
}
