// The filter at 100k films and, with RALO_BENCH_1M=1, at 1M: one keystroke that narrows the query and one
// that widens it, in the filter's index against a bare substring search (memmem) over the same folded
// bytes, row by row, in the same run (target <= 3); and the keystroke in the window, both lists
// refilled and drawn, against the time a keystroke may take (16 ms at 100k, 100 ms at 1M); and the title
// sort in Czech order against the sort in byte order (target <= 2 for the next sort after a fill, on the
// places kept, and at 1M for the first, which makes the collation keys), with two parts of the first.
#include "app/listfilter.h"
#include "bench/support/benchcatalogue.h"
#include "bench/support/listbench.h"
#include "bench/support/medianreporter.h"
#include "cassettes/cassettepanel.h"
#include "films/filmlistwnd.h"
#include "films/filmrows.h"
#include "model/czechkey.h"
#include "model/filmfilter.h"
#include "model/fold.h"
#include "platform/windowmessages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// "Popel" then "Popelk" narrows; "Popelk" then "Pope" widens. Both are in about one title of twelve.
const char* const kBefore = "popel";
const char* const kNarrower = "popelk";
const char* const kWider = "pope";

struct Fixture {
    explicit Fixture(int films) {
        fillBenchCatalogue(catalog, films);
        rows = collectFilmRows(&catalog);
        for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode)
            cassettes.push_back(node->item);
        index.build(rows, cassettes);
        // The bare search's bytes: the same folded texts, one block, an offset per row.
        for (const FilmRow& row : rows) {
            starts.push_back(folded.size());
            appendFolded(folded, row.film->title.data());
            folded.push_back(0);
            appendFolded(folded, row.film->genre.data());
            folded.push_back(0);
        }
        starts.push_back(folded.size());
        earlier = index.matchingRows(FilmQuery(kBefore), nullptr);

        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        count = new QLabel(&window);
        tabs = new QTabWidget(&window);
        layout->addWidget(field);
        layout->addWidget(count);
        layout->addWidget(tabs);
        panel = new CCassettePanel(&catalog, nullptr, &window, tabs);
        list = new CFilmListWnd(&catalog, nullptr, &window, tabs);
        tabs->addTab(panel, QStringLiteral("Kazety"));
        tabs->addTab(list, QStringLiteral("Filmy"));
        tabs->setCurrentIndex(1);
        filter = new ListFilter(&catalog, list, panel, tabs, field, count, &window);
        window.resize(900, 600);
        window.show();
        QApplication::processEvents();
    }

    // The bare work: every row's folded bytes searched for the word.
    std::vector<uint32_t> bareSearch(const char* word) const {
        std::vector<uint32_t> hits;
        const size_t length = std::strlen(word);
        for (size_t row = 0; row + 1 < starts.size(); ++row)
            if (memmem(folded.data() + starts[row], starts[row + 1] - starts[row], word, length) != nullptr)
                hits.push_back(uint32_t(row));
        return hits;
    }

    CCatalog catalog;
    std::vector<FilmRow> rows;
    std::vector<CCassette*> cassettes;
    FilmFilterIndex index;
    std::string folded;
    std::vector<size_t> starts;
    std::vector<uint32_t> earlier;

    QWidget window;
    QLineEdit* field = nullptr;
    QLabel* count = nullptr;
    QTabWidget* tabs = nullptr;
    CCassettePanel* panel = nullptr;
    CFilmListWnd* list = nullptr;
    ListFilter* filter = nullptr;
};

std::map<int, std::unique_ptr<Fixture>> fixtures;

Fixture& fixtureFor(const benchmark::State& state) {
    return *fixtures.at(int(state.range(0)));
}

void Narrow_index(benchmark::State& state) {
    Fixture& f = fixtureFor(state);
    const FilmQuery query(kNarrower);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.index.matchingRows(query, &f.earlier).data());
}

void Widen_index(benchmark::State& state) {
    Fixture& f = fixtureFor(state);
    const FilmQuery query(kWider);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.index.matchingRows(query, nullptr).data());
}

void Substring_bare(benchmark::State& state) {
    Fixture& f = fixtureFor(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.bareSearch(kWider).data());
}

// One keystroke in the window: the field's text changes, the filter runs, both lists take their rows
// and the film list is drawn.
void keystroke(benchmark::State& state, const char* from, const char* to) {
    Fixture& f = fixtureFor(state);
    for (auto _ : state) {
        state.PauseTiming();
        f.field->setText(QString::fromLatin1(from));
        f.filter->flush();
        QApplication::processEvents();
        state.ResumeTiming();
        f.field->setText(QString::fromLatin1(to));
        f.filter->flush();
        QApplication::processEvents();
    }
    f.field->clear();
    f.filter->flush();
}

void NarrowKey_window(benchmark::State& state) {
    keystroke(state, kBefore, kNarrower);
}

void WidenKey_window(benchmark::State& state) {
    keystroke(state, kNarrower, kWider);
}

// A title sort of the whole film list: in byte order, in Czech order right after a fill (the places of
// the titles worked out), and in Czech order again (the places kept).
void sortTitles(benchmark::State& state, bool czech, bool again) {
    Fixture& f = fixtureFor(state);
    f.list->setCzechOrder(czech);
    f.list->fillAll();
    if (again)
        f.list->sortByColumn(int(FilmColumn::Title)); // the places worked out once, outside the timing
    for (auto _ : state) {
        state.PauseTiming();
        if (again)
            f.list->sortByColumn(int(FilmColumn::Genre));
        else
            f.list->fillAll();
        state.ResumeTiming();
        f.list->sortByColumn(int(FilmColumn::Title));
        benchmark::DoNotOptimize(f.list->rows().data());
    }
    f.list->setCzechOrder(false);
    f.list->fillAll();
}

void SortBytes_window(benchmark::State& state) {
    sortTitles(state, false, false);
}

void SortCzechFirst_window(benchmark::State& state) {
    sortTitles(state, true, false);
}

void SortCzechAgain_window(benchmark::State& state) {
    sortTitles(state, true, true);
}

// The parts of the first Czech sort: the key of every title (one block, as the sort writes them),
// and the places of the titles (each distinct title keyed once, the keys sorted).
void CzechKeys_bare(benchmark::State& state) {
    Fixture& f = fixtureFor(state);
    std::string keys;
    for (auto _ : state) {
        keys.clear();
        for (const FilmRow& row : f.rows)
            appendCzechKey(keys, row.film->title.data());
        benchmark::DoNotOptimize(keys.data());
    }
}

void CzechRanks_bare(benchmark::State& state) {
    Fixture& f = fixtureFor(state);
    std::vector<const char*> texts;
    for (const FilmRow& row : f.rows)
        texts.push_back(row.film->title.data());
    for (auto _ : state)
        benchmark::DoNotOptimize(czechRanks(texts).data());
}

double timeOf(const MedianReporter& r, const char* name, int films) {
    return r.time(std::string(name) + "/" + std::to_string(films));
}

bool printRatios(const MedianReporter& r, const std::vector<int>& sizes) {
    bool met = true;
    for (int films : sizes) {
        const double bare = timeOf(r, "Substring_bare", films);
        std::printf("\nfilter / bare substring search over the same folded bytes, %d films\n", films);
        for (const char* name : {"Narrow_index", "Widen_index"}) {
            const double ratio = timeOf(r, name, films) / bare;
            std::printf("  %-18s %8.3f  (target <= 3.0: %s)\n", name, ratio, verdict(ratio, 3.0, met));
        }
        const double budget = films >= 1000000 ? 100.0 : 16.0; // ms a keystroke may take
        std::printf("keystroke in the window / its %.0f ms, %d films\n", budget, films);
        for (const char* name : {"NarrowKey_window", "WidenKey_window"}) {
            const double ratio = timeOf(r, name, films) / budget;
            std::printf("  %-18s %8.3f  (target <= 1.0: %s)\n", name, ratio, verdict(ratio, 1.0, met));
        }
        const double bytes = timeOf(r, "SortBytes_window", films);
        std::printf("title sort in Czech order / in byte order, %d films\n", films);
        const double again = timeOf(r, "SortCzechAgain_window", films) / bytes;
        std::printf("  %-18s %8.3f  (target <= 2.0: %s)\n", "SortCzechAgain", again,
                    verdict(again, 2.0, met));
        // The first sort's target is at 1M films; at 100k the byte sort's rows fit in the caches.
        const double first = timeOf(r, "SortCzechFirst_window", films) / bytes;
        if (films >= 1000000)
            std::printf("  %-18s %8.3f  (target <= 2.0: %s)\n", "SortCzechFirst", first,
                        verdict(first, 2.0, met));
        else
            std::printf("  %-18s %8.3f  (the collation keys made)\n", "SortCzechFirst", first);
        for (const char* name : {"CzechKeys_bare", "CzechRanks_bare"})
            std::printf("  %-18s %8.3f  (%.1f ms, a part of the first)\n", name,
                        timeOf(r, name, films) / bytes, timeOf(r, name, films));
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
        fixtures[films] = std::make_unique<Fixture>(films);
        using Bench = void (*)(benchmark::State&);
        const std::pair<const char*, Bench> benches[] = {{"Narrow_index", Narrow_index},
                                                         {"Widen_index", Widen_index},
                                                         {"Substring_bare", Substring_bare},
                                                         {"NarrowKey_window", NarrowKey_window},
                                                         {"WidenKey_window", WidenKey_window},
                                                         {"SortBytes_window", SortBytes_window},
                                                         {"SortCzechFirst_window", SortCzechFirst_window},
                                                         {"SortCzechAgain_window", SortCzechAgain_window},
                                                         {"CzechKeys_bare", CzechKeys_bare},
                                                         {"CzechRanks_bare", CzechRanks_bare}};
        for (const auto& [name, function] : benches)
            benchmark::RegisterBenchmark(name, function)
                ->Arg(films)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool met = printRatios(reporter, sizes);
    benchmark::Shutdown();
    fixtures.clear();
    return met ? 0 : 1;
}
