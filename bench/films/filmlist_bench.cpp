// The film list at 100k films (10k cassettes) and, with RALO_BENCH_1M=1, also at 1M films (100k
// cassettes): each job of the lists beside the bare work on the same rows in the same run, printed as
// ratios, and the per-film cost of the sorts at 1M against 100k. The bare work is the physical best for
// the job: for a sort, std::stable_sort of keys already gathered into one block; for deleting every
// cassette in the panel (at 100k), one pass over the rows and destroying the same cassettes.
#include "bench/support/baresort.h"
#include "bench/support/listbench.h"
#include "bench/support/medianreporter.h"
#include "cassettes/cassettepanel.h"
#include "films/filmlistwnd.h"
#include "films/filmrows.h"
#include "model/catalog.h"
#include "platform/windowmessages.h"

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

constexpr int kFilmsPerCassette = 10;
const char* const kNoMatch = "\x01nothing";

// A fixed pseudo-random sequence, so every run sorts the same titles.
struct Random {
    uint32_t state = 12345;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

void buildCatalogue(CCatalog& catalog, int cassettes) {
    static const char letters[] =
        "ABCDEFGHIJKLMNOPRSTUVZabcdefghijklmnoprstuvz \xC8\xE8\x8A\x9A\x8E\x9E\xE1\xED";
    Random random;
    for (int c = 0; c < cassettes; ++c) {
        CCassette cassette;
        cassette.number = c + 1;
        cassette.label.assign(("Kazeta " + std::to_string(c)).c_str());
        int32_t position = 0;
        for (int f = 0; f < kFilmsPerCassette; ++f) {
            // A quarter of the titles share a long prefix, so the sort meets ties past any short prefix.
            std::string title = random.next() % 4 == 0 ? "Star Trek: " : "";
            const int length = 6 + int(random.next() % 20);
            for (int i = 0; i < length; ++i)
                title += letters[random.next() % (sizeof letters - 1)];
            CFilm film;
            film.title.assign(title.c_str());
            film.genre.assign("drama");
            film.startSeconds = position;
            position += 60 + int32_t(random.next() % 10800);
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

struct Fixture {
    explicit Fixture(int cassettes) {
        buildCatalogue(catalog, cassettes);
        catalogueOrder = collectFilms(catalog);
        middle = catalog.cassettes.getAt(cassettes / 2);
        wnd = new CFilmListWnd(&catalog, nullptr, &parent, &parent);
        parent.resize(900, 600);
        wnd->setGeometry(0, 0, 900, 600);
        parent.show();
        wnd->show();
        QApplication::processEvents();
    }
    CCatalog catalog;
    QWidget parent;
    CFilmListWnd* wnd = nullptr; // a child of parent
    std::vector<CFilm*> catalogueOrder;
    CCassette* middle = nullptr;
};

std::map<int, std::unique_ptr<Fixture>> fixtures;

Fixture& fixtureFor(const benchmark::State& state) {
    return *fixtures.at(int(state.range(0)));
}

void Fill_list(benchmark::State& state) {
    Fixture& f = fixtureFor(state);
    for (auto _ : state) {
        f.wnd->fillAll();
        benchmark::DoNotOptimize(f.wnd->rows().data());
    }
}

void Fill_bare(benchmark::State& state) {
    Fixture& f = fixtureFor(state);
    for (auto _ : state) {
        std::vector<CFilm*> films = collectFilms(f.catalog);
        benchmark::DoNotOptimize(films.data());
        benchmark::ClobberMemory();
    }
}

void sortList(benchmark::State& state, int column) {
    Fixture& f = fixtureFor(state);
    for (auto _ : state) {
        state.PauseTiming();
        f.wnd->fillAll();
        state.ResumeTiming();
        f.wnd->sortByColumn(column);
        benchmark::DoNotOptimize(f.wnd->rows().data());
    }
    f.wnd->fillAll();
}

void SortTitle_bare(benchmark::State& state) {
    Fixture& f = fixtureFor(state);
    const std::vector<TextKey> gathered = titleKeys(f.catalogueOrder);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TextKey> keys = gathered;
        state.ResumeTiming();
        sortTitleKeys(keys);
        benchmark::DoNotOptimize(keys.data());
        benchmark::ClobberMemory();
    }
}

void SortLength_bare(benchmark::State& state) {
    Fixture& f = fixtureFor(state);
    std::vector<NumberKey> gathered;
    for (size_t row = 0; row < f.catalogueOrder.size(); ++row)
        gathered.push_back({f.catalogueOrder[row]->durationSeconds(), uint32_t(row)});
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<NumberKey> keys = gathered;
        state.ResumeTiming();
        std::stable_sort(keys.begin(), keys.end(),
                         [](const NumberKey& a, const NumberKey& b) { return a.value < b.value; });
        benchmark::DoNotOptimize(keys.data());
        benchmark::ClobberMemory();
    }
}

void SortTitle_list(benchmark::State& state) {
    sortList(state, int(FilmColumn::Title));
}
void SortLength_list(benchmark::State& state) {
    sortList(state, int(FilmColumn::Length));
}

// A second click on the same header, nothing changed in between.
void SortAgain_list(benchmark::State& state) {
    Fixture& f = fixtureFor(state);
    f.wnd->fillAll();
    f.wnd->sortByColumn(int(FilmColumn::Title));
    for (auto _ : state) {
        f.wnd->sortByColumn(int(FilmColumn::Title));
        benchmark::DoNotOptimize(f.wnd->rows().data());
    }
    f.wnd->fillAll();
}

// The edit of one cassette: its rows leave, then come back at the end.
void CassetteChanged_list(benchmark::State& state) {
    Fixture& f = fixtureFor(state);
    f.wnd->fillAll();
    for (auto _ : state) {
        f.wnd->onCassetteChanged(f.middle, true);
        f.wnd->onCassetteChanged(f.middle, false);
        benchmark::DoNotOptimize(f.wnd->rows().data());
    }
    f.wnd->fillAll();
}

void CassetteChanged_bare(benchmark::State& state) {
    Fixture& f = fixtureFor(state);
    std::vector<CFilm*> films = f.catalogueOrder;
    for (auto _ : state) {
        for (auto* node = f.middle->films.first; node != nullptr; node = node->nextNode)
            films.erase(std::find(films.begin(), films.end(), node->item));
        for (auto* node = f.middle->films.first; node != nullptr; node = node->nextNode)
            films.push_back(node->item);
        benchmark::DoNotOptimize(films.data());
        benchmark::ClobberMemory();
    }
}

// Stands in for the frame: hands every KL_KAZ_CHANGED to the film list, as the frame does.
class Frame : public QObject {
public:
    CFilmListWnd* films = nullptr;
    bool event(QEvent* e) override {
        if (e->type() != KL_KAZ_CHANGED)
            return QObject::event(e);
        const auto* message = static_cast<WindowMessageEvent*>(e);
        films->onCassetteChanged(message->lParam, message->wParam != 0);
        return true;
    }
};

// Deleting every cassette of its own catalogue in the cassette panel, with the film list told of each
// cassette while it exists. The catalogue is rebuilt outside the timing.
struct DeleteFixture {
    explicit DeleteFixture(int cassettes) : cassettes(cassettes) {
        wnd = new CFilmListWnd(&catalog, nullptr, &frame, &parent);
        panel = new CCassettePanel(&catalog, nullptr, &frame, &parent);
        frame.films = wnd;
        // Shown, as with Filmy in front: a list not shown makes no rows until it is.
        parent.resize(900, 600);
        wnd->setGeometry(0, 0, 900, 600);
        parent.show();
        wnd->show();
        QApplication::processEvents();
        // As the frame does: the film list takes a whole edit's messages before its rows change.
        QObject::connect(panel->catalogHistory(), &CatalogHistory::editStarting, wnd,
                         &CFilmListWnd::beginChanges);
        QObject::connect(panel->catalogHistory(), &CatalogHistory::editFinished, wnd,
                         &CFilmListWnd::endChanges);
    }
    void rebuild() {
        // The steps of the last run hold its cassettes.
        panel->catalogHistory()->clear();
        catalog.cassettes.clear();
        buildCatalogue(catalog, cassettes);
        panel->fillAll();
        wnd->fillAll();
    }
    int cassettes;
    CCatalog catalog;
    QWidget parent;
    Frame frame;
    CFilmListWnd* wnd = nullptr; // children of parent
    CCassettePanel* panel = nullptr;
};

void DeleteAll_list(benchmark::State& state) {
    DeleteFixture f(int(state.range(0)) / kFilmsPerCassette);
    std::vector<int> all(size_t(f.cassettes));
    for (int row = 0; row < f.cassettes; ++row)
        all[size_t(row)] = row;
    for (auto _ : state) {
        state.PauseTiming();
        f.rebuild();
        state.ResumeTiming();
        f.panel->deleteCassettes(all);
        benchmark::DoNotOptimize(f.wnd->rows().data());
    }
}

// One pass over the rows that drops every row of a deleted cassette, and the same cassettes destroyed.
void DeleteAll_bare(benchmark::State& state) {
    DeleteFixture f(int(state.range(0)) / kFilmsPerCassette);
    for (auto _ : state) {
        state.PauseTiming();
        f.rebuild();
        std::vector<FilmRow> rows = collectFilmRows(&f.catalog);
        state.ResumeTiming();
        size_t kept = 0;
        for (const FilmRow& row : rows)
            if (row.cassette->number < 0) // never true; the pass reads every row's cassette
                rows[kept++] = row;
        rows.resize(kept);
        f.catalog.cassettes.clear();
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
}

// Undo and redo of deleting every cassette, and what they are held against: the delete itself and a
// refill of the film list, both in the same fixture.
std::vector<int> allRows(const DeleteFixture& f) {
    std::vector<int> all(size_t(f.cassettes));
    for (int row = 0; row < f.cassettes; ++row)
        all[size_t(row)] = row;
    return all;
}

void UndoDeleteAll_list(benchmark::State& state) {
    DeleteFixture f(int(state.range(0)) / kFilmsPerCassette);
    const std::vector<int> all = allRows(f);
    for (auto _ : state) {
        state.PauseTiming();
        f.rebuild();
        f.panel->deleteCassettes(all);
        state.ResumeTiming();
        f.panel->catalogHistory()->stack().undo();
        benchmark::DoNotOptimize(f.wnd->rows().data());
    }
    if (f.wnd->rowCount() != state.range(0))
        state.SkipWithError("the undo did not bring every film back");
}

void RedoDeleteAll_list(benchmark::State& state) {
    DeleteFixture f(int(state.range(0)) / kFilmsPerCassette);
    const std::vector<int> all = allRows(f);
    for (auto _ : state) {
        state.PauseTiming();
        f.rebuild();
        f.panel->deleteCassettes(all);
        f.panel->catalogHistory()->stack().undo();
        state.ResumeTiming();
        f.panel->catalogHistory()->stack().redo();
        benchmark::DoNotOptimize(f.wnd->rows().data());
    }
    if (f.wnd->rowCount() != 0)
        state.SkipWithError("the redo left rows");
}

void Refill_list(benchmark::State& state) {
    DeleteFixture f(int(state.range(0)) / kFilmsPerCassette);
    f.rebuild();
    for (auto _ : state) {
        f.wnd->fillAll();
        benchmark::DoNotOptimize(f.wnd->rows().data());
    }
}

void findList(benchmark::State& state, int options) {
    Fixture& f = fixtureFor(state);
    f.wnd->fillAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.wnd->findFilm(kNoMatch, options, true));
}

void findBare(benchmark::State& state, int options) {
    Fixture& f = fixtureFor(state);
    CFilm query;
    query.title.assign(kNoMatch);
    const std::vector<CFilm*>& films = f.catalogueOrder;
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

struct Job {
    const char* name;
    void (*list)(benchmark::State&);
    void (*bare)(benchmark::State&);
    double target; // 0: no target, shown for information
    bool largeToo; // also at 1M films
};

const Job kJobs[] = {
    {"Fill", Fill_list, Fill_bare, 2.0, true},
    {"SortTitle", SortTitle_list, SortTitle_bare, 2.0, true},
    {"SortLength", SortLength_list, SortLength_bare, 2.0, true},
    {"SortAgain", SortAgain_list, SortTitle_bare, 0, true},
    {"CassetteChanged", CassetteChanged_list, CassetteChanged_bare, 0, false},
    {"DeleteAll", DeleteAll_list, DeleteAll_bare, 3.0, false},
    // Measured beside the others; their ratio is against DeleteAll_list plus Refill_list.
    {"UndoDeleteAll", UndoDeleteAll_list, nullptr, 0, false},
    {"RedoDeleteAll", RedoDeleteAll_list, nullptr, 0, false},
    {"Refill", Refill_list, nullptr, 0, false},
    {"FindPrefix", FindPrefix_list, FindPrefix_bare, 0, true},
    {"FindAnywhere", FindAnywhere_list, FindAnywhere_bare, 0, true},
};

double jobTime(const MedianReporter& r, const char* job, const char* kind, int films) {
    return r.time(std::string(job) + kind + "/" + std::to_string(films));
}

// The ratios at the end, from each median (or the single run without repetitions); false when a target
// was missed.
bool printRatios(const MedianReporter& r, const std::vector<int>& sizes) {
    bool met = true;
    for (int films : sizes) {
        std::printf("\nratio list / bare work on the same %d rows (%s)\n", films,
                    r.hasMedians() ? "medians" : "single runs");
        for (const Job& job : kJobs) {
            if (job.bare == nullptr)
                continue;
            const double ratio = jobTime(r, job.name, "_list", films) / jobTime(r, job.name, "_bare", films);
            if (!(ratio > 0))
                continue;
            if (job.target > 0)
                std::printf("  %-16s %8.3f  (target <= %.1f: %s)\n", job.name, ratio, job.target,
                            verdict(ratio, job.target, met));
            else
                std::printf("  %-16s %8.3f\n", job.name, ratio);
        }
    }
    const int films = sizes.front();
    const double deleteAndRefill =
        jobTime(r, "DeleteAll", "_list", films) + jobTime(r, "Refill", "_list", films);
    std::printf("\nundo and redo of deleting every cassette / (the delete + a film list refill), %d rows\n",
                films);
    for (const char* name : {"UndoDeleteAll", "RedoDeleteAll"}) {
        const double ratio = jobTime(r, name, "_list", films) / deleteAndRefill;
        if (ratio > 0)
            std::printf("  %-16s %8.3f  (target <= 1.0: %s)\n", name, ratio, verdict(ratio, 1.0, met));
    }
    if (sizes.size() < 2)
        return met;
    std::printf("\nper-film cost at %d against %d films\n", sizes[1], sizes[0]);
    for (const char* name : {"SortTitle", "SortLength"}) {
        const double large = jobTime(r, name, "_list", sizes[1]) / sizes[1];
        const double small = jobTime(r, name, "_list", sizes[0]) / sizes[0];
        if (large > 0 && small > 0)
            std::printf("  %-16s %8.3f  (target <= 1.3: %s)\n", name, large / small,
                        verdict(large / small, 1.3, met));
    }
    return met;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    initializeInterleaved(argc, argv);
    registerWindowMessages();

    const std::vector<int> sizes = listBenchSizes();
    for (int films : sizes) {
        fixtures[films] = std::make_unique<Fixture>(films / kFilmsPerCassette);
        for (const Job& job : kJobs) {
            if (films > sizes.front() && !job.largeToo)
                continue;
            for (const auto& [kind, function] : {std::pair{"_list", job.list}, std::pair{"_bare", job.bare}})
                if (function != nullptr)
                    benchmark::RegisterBenchmark((std::string(job.name) + kind).c_str(), function)
                        ->Arg(films)
                        ->Unit(benchmark::kMillisecond)
                        ->Repetitions(films > sizes.front() ? 3 : 5)
                        ->ReportAggregatesOnly(true);
        }
    }

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool met = printRatios(reporter, sizes);
    benchmark::Shutdown();
    fixtures.clear();
    return met ? 0 : 1;
}
