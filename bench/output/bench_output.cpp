// Export, clipboard copy and printing of generated catalogues, each beside the bare work of the same job in
// the same run (writing the same bytes; drawing the same text on a QImage). The summary gives the ratios
// and the peak heap an export and a copy add; the ratios are what counts, not the times.
#include "bench/support/benchcatalogue.h"
#include "bench/support/medianreporter.h"
#include "model/catalog.h"
#include "output/export.h"
#include "output/filmlistprint.h"
#include "output/labelprint.h"
#include "platform/qtprintdevice.h"
#include "settings/settings.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

// The heap in use, counted by wrapping glibc's allocator for the whole process (Qt's allocations too), so
// a job's peak can be read off without a profiler.
extern "C" {
// glibc's own entry points to its allocator. The wrappers below must allocate and free through
// these names: a plain malloc or free inside them would call the wrapper again without end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace heap {
// Bytes by malloc_usable_size, not by the size asked for, so a block is added and taken off with
// the same figure. Both start from constants, so they are ready for allocations made before main.
std::atomic<int64_t> inUse{0};
std::atomic<int64_t> peak{0};

// Counts a new block and lifts the peak if the total now stands above it. Nothing here may
// allocate, since this runs inside malloc. A failed allocation arrives as null and changes
// nothing.
void add(void* p) {
    if (p == nullptr)
        return;
    const int64_t now = inUse += int64_t(malloc_usable_size(p));
    int64_t seen = peak.load(std::memory_order_relaxed);
    // Another thread may move the peak in between. A failed exchange loads the current peak into
    // seen, so the loop tries again only while this total is still the higher: with now at 150 and
    // the peak raised from 100 to 170 meanwhile, it stops and leaves 170.
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}
// Takes a block off the total and leaves the peak as it was. The block must still be allocated,
// since its size is read from the allocator.
void remove(void* p) {
    if (p != nullptr)
        inUse -= int64_t(malloc_usable_size(p));
}
} // namespace heap

extern "C" {
void* malloc(size_t size) {
    void* p = __libc_malloc(size);
    heap::add(p);
    return p;
}
void* calloc(size_t count, size_t size) {
    void* p = __libc_calloc(count, size);
    heap::add(p);
    return p;
}
void* realloc(void* old, size_t size) {
    // The old block is taken off first, because after the call its pointer may no longer be valid
    // to measure.
    heap::remove(old);
    void* p = __libc_realloc(old, size);
    // A failed realloc leaves the old block allocated, so it is counted again. With size 0 a null
    // result means the block was freed, and nothing is added back.
    heap::add(p != nullptr ? p : (size != 0 ? old : nullptr));
    return p;
}
void free(void* p) {
    // Before the real free, while the size can still be read.
    heap::remove(p);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size) {
    void* p = __libc_memalign(alignment, size);
    heap::add(p);
    return p;
}
void* aligned_alloc(size_t alignment, size_t size) {
    // Goes through the memalign above, which does the counting; adding the block here too would
    // count it twice.
    return memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    *out = memalign(alignment, size);
    // posix_memalign reports failure by its return value, not through errno.
    return *out != nullptr ? 0 : ENOMEM;
}
}

namespace {

const int kSizes[] = {100000, 1000000};

// One generated catalogue and what is derived from it. The rows point at films and cassettes owned
// by the catalogue, so it must outlive them and stay unchanged.
struct Fixture {
    CCatalog catalog;
    CSettings settings{CSettings::FirstRun::DoNotWrite};
    std::vector<FilmRow> rows;     // catalogue order, as after a click on "kazeta"
    std::vector<FilmRow> shuffled; // any other order, as after a sort by title: films all over the heap
    std::string bytes;             // what the export writes
};

// Builds the fixture of a size on first use and keeps it until the program ends. The benchmarks
// call it before their timed loop and the summary before it reads the heap, so the building is in
// neither figure.
Fixture& fixture(int films) {
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[films];
    if (!slot) {
        slot = std::make_unique<Fixture>();
        slot->settings.applyDefaults();
        fillBenchCatalogue(slot->catalog, films);
        for (auto* c = slot->catalog.cassettes.first; c != nullptr; c = c->nextNode)
            for (auto* f = c->item->films.first; f != nullptr; f = f->nextNode)
                slot->rows.push_back({f->item, c->item});
        slot->shuffled = slot->rows;
        // The fixed seed gives the same order on every run of the same build, so runs can be
        // compared.
        std::shuffle(slot->shuffled.begin(), slot->shuffled.end(), std::mt19937(6));
        // Needs the default settings applied above, since they hold the export format. The size of
        // these bytes is also the yardstick for exports and copies of the shuffled rows.
        slot->bytes = exportText(slot->rows, slot->settings.exportFormat);
    }
    return *slot;
}

// A new name passed here must also go into the list in main, or its file is left behind and keeps
// the directory from being removed.
std::string outputPath(const char* what) {
    return benchWorkDir() + "/" + what + ".txt";
}

// The bare work of an export: the same bytes, written to a file in one go.
void BM_WriteSameBytes(benchmark::State& state) {
    Fixture& fx = fixture(int(state.range(0)));
    const std::string path = outputPath("raw");
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        const bool ok = std::fwrite(fx.bytes.data(), 1, fx.bytes.size(), f) == fx.bytes.size();
        // The file is closed first, so that it is closed after a failed write too. The result of
        // closing counts, because buffered bytes may reach the file only then.
        if (std::fclose(f) != 0 || !ok)
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fx.bytes.size()));
}

// Shared by the two export benchmarks, which differ in row order and file name. Opening and
// closing the file are timed, as in the bare write.
void exportTo(benchmark::State& state, const std::vector<FilmRow>& rows, const char* what) {
    Fixture& fx = fixture(int(state.range(0)));
    const std::string path = outputPath(what);
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        const bool ok = writeExport(f, ExportLines(rows, fx.settings.exportFormat));
        if (std::fclose(f) != 0 || !ok)
            state.SkipWithError("export failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fx.bytes.size()));
}

void BM_Export(benchmark::State& state) {
    exportTo(state, fixture(int(state.range(0))).rows, "export");
}

void BM_ExportSorted(benchmark::State& state) {
    exportTo(state, fixture(int(state.range(0))).shuffled, "sorted");
}

QString clipboardText(const Fixture& fx) {
    const ExportLines lines(fx.shuffled, fx.settings.exportFormat);
    // The length is worked out first and the text written straight into one buffer of that size,
    // so no second copy is held. The writer is given no length: it must fill exactly the count
    // that clipboardTextLength returned.
    QString text(qsizetype(clipboardTextLength(lines)), Qt::Uninitialized);
    writeClipboardText(lines, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

void BM_Copy(benchmark::State& state) {
    Fixture& fx = fixture(int(state.range(0)));
    for (auto _ : state) {
        QString text = clipboardText(fx);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fx.bytes.size()));
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : kSizes)
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

// The summary looks the times up by these function names with the size appended, such as
// BM_Export/1000000, so a renamed function must be renamed there too.
BENCHMARK(BM_WriteSameBytes)->Apply(sizes);
BENCHMARK(BM_Export)->Apply(sizes);
BENCHMARK(BM_ExportSorted)->Apply(sizes);
BENCHMARK(BM_Copy)->Apply(sizes);

// Printing: the film list of 100 pages into a PDF in memory, beside drawing the same texts at the same
// places in the same fonts on a page-sized QImage, the least any printout of them costs.
constexpr int kPrintPages = 100;
const QPageLayout kA4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));

// An A4 PDF written into memory, and the print device over it, each made ready before the next.
struct PdfInMemory {
    // The order of the members matters: the buffer is opened before the writer gets it, and the
    // page layout is set before the device is made over the writer. They are destroyed in reverse,
    // so none outlives what it points to.
    QBuffer buffer;
    QPdfWriter writer{opened(buffer)};
    QtPrintDevice device{laidOut(writer)};

    static QIODevice* opened(QBuffer& b) {
        b.open(QIODevice::WriteOnly);
        return &b;
    }
    static QPdfWriter* laidOut(QPdfWriter& w) {
        w.setPageLayout(kA4);
        return &w;
    }
};

// Cuts the large film list to about the wanted number of pages, by the average number of films on
// a page.
std::vector<FilmRow> filmsForPages(int pages) {
    Fixture& fx = fixture(kSizes[0]);
    PdfInMemory pdf;
    std::vector<FilmRow> films = fx.rows;
    // Rounded down: 100000 films on 1613 pages give 61 a page, so 6100 films for 100 pages. The
    // whole list must fill at least the pages asked for, or the resize below would add empty rows
    // instead of cutting.
    const int perPage = int(films.size()) / filmListPageCount(pdf.device, films, fx.settings);
    films.resize(size_t(perPage * pages));
    return films;
}

void BM_PrintFilmList(benchmark::State& state) {
    Fixture& fx = fixture(kSizes[0]);
    const std::vector<FilmRow> films = filmsForPages(kPrintPages);
    for (auto _ : state) {
        // A new document for each pass, so the buffer starts empty; making it is part of the time.
        PdfInMemory pdf;
        printFilmList(pdf.device, films, fx.catalog, fx.settings);
    }
    // An iteration-invariant rate is multiplied by the iterations and divided by the time, so the
    // value given is the pages of a single pass.
    state.counters["pages/s"] =
        benchmark::Counter(double(kPrintPages), benchmark::Counter::kIsIterationInvariantRate);
}

// A QtPrintDevice stand-in that records what the film list draws, so the baseline draws exactly that.
class TextRecorder : public PrintDevice {
public:
    struct Text {
        int page;
        int font;
        int x, y;
        QString text;
    };
    // Measurements are passed on to a real device, which must outlive the recorder, so lines and
    // pages break as they do in the printout.
    explicit TextRecorder(QtPrintDevice& measure) : measure(measure) {}
    bool startDoc(const char*) override { return true; }
    bool startPage() override {
        // Pages count from 1; the drawing loop below starts there too.
        ++page;
        return true;
    }
    bool endPage() override { return true; }
    bool endDoc() override { return true; }
    bool abortDoc() override { return true; }
    int pageHeightMm() const override { return measure.pageHeightMm(); }
    void selectFont(const LogFontA& font) override {
        // The measuring device needs each selection, also of a font already known, or the next
        // extents would be those of another font.
        measure.selectFont(font);
        // When no font matches, current ends at the old size of the list, which is the index of
        // the font then added.
        for (current = 0; current < int(fonts.size()); ++current)
            if (std::memcmp(&fonts[size_t(current)], &font, sizeof font) == 0)
                return;
        fonts.push_back(font);
    }
    void textOut(int x, int y, const char* text) override {
        texts.push_back({page, current, x, y, QString::fromLatin1(text)});
    }
    Size textExtent(const char* text) override { return measure.textExtent(text); }
    int textAscent() override { return measure.textAscent(); }
    // Frames are left out, as the baseline is for text alone.
    void roundRect(int, int, int, int, int, int) override {}

    QtPrintDevice& measure;
    int page = 0;
    int current = 0;
    std::vector<LogFontA> fonts;
    std::vector<Text> texts;
};

void BM_DrawSameTextOnImage(benchmark::State& state) {
    Fixture& fx = fixture(kSizes[0]);
    const std::vector<FilmRow> films = filmsForPages(kPrintPages);
    QImage page(827, 1169, QImage::Format_ARGB32_Premultiplied); // A4 at 100 dpi
    PdfInMemory pdf;
    TextRecorder recorder(pdf.device);
    printFilmList(recorder, films, fx.catalog, fx.settings);
    // An inch is 100 pixels and 254 tenths of a millimetre. The device's y runs upwards, hence the
    // minus when drawing: x 254, y -508 lands at pixel 100, 200.
    const double scale = 100.0 / 254.0; // pixels per 0.1 mm
    // Made once outside the loop and in the recorder's order, so a text's font number is its index
    // here.
    std::vector<QFont> fonts;
    for (const LogFontA& f : recorder.fonts)
        fonts.push_back(QtPrintDevice::fontFor(f, scale));
    for (auto _ : state) {
        size_t i = 0;
        for (int p = 1; p <= recorder.page; ++p) {
            page.fill(Qt::white);
            QPainter painter(&page);
            painter.setPen(Qt::black);
            // The texts were recorded page by page, so i runs through them once per pass and is
            // not set back between pages.
            for (; i < recorder.texts.size() && recorder.texts[i].page == p; ++i) {
                const auto& t = recorder.texts[i];
                painter.setFont(fonts[size_t(t.font)]);
                painter.drawText(QPointF(t.x * scale, -t.y * scale), t.text);
            }
        }
        benchmark::DoNotOptimize(page.bits());
    }
    state.counters["pages/s"] =
        benchmark::Counter(double(recorder.page), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PrintLabels(benchmark::State& state) {
    Fixture& fx = fixture(kSizes[0]);
    std::vector<CCassette*> cassettes;
    // At most 12 * 100 = 1200 cassettes, taken as 12 labels to a page; the rate below rests on
    // that number and not on pages counted.
    for (auto* c = fx.catalog.cassettes.first; c != nullptr && cassettes.size() < 12 * kPrintPages;
         c = c->nextNode)
        cassettes.push_back(c->item);
    for (auto _ : state) {
        PdfInMemory pdf;
        printLabels(pdf.device, cassettes, fx.settings);
    }
    state.counters["pages/s"] =
        benchmark::Counter(double(kPrintPages), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_DrawSameTextOnImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintFilmList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintLabels)->Unit(benchmark::kMillisecond);

// Peak heap added by one run of job, beyond what was in use before it.
template <typename Job> int64_t peakAdded(Job job) {
    const int64_t before = heap::inUse.load();
    // The peak is brought down to the present use, so earlier peaks do not count. If use goes from
    // 500 MB to 520 and back to 505, the result is 20. Allocations of other threads during the job
    // are included.
    heap::peak = before;
    job();
    return heap::peak.load() - before;
}

// The ratios, each with its target; false when one was missed.
bool printSummary(const MedianReporter& r) {
    // A divisor of 0 gives the ratio 0 instead of dividing by it.
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    constexpr int kLarge = 1000000;
    constexpr double kExportTarget = 3, kExportPeakTarget = 0.5, kCopyPeakTarget = 1.5;
    bool met = true;
    std::printf("\nRatios (same run; targets: export of 1M films <= %.0fx writing the same bytes; peak heap "
                "added <= %.1fx the output, copy <= %.1fx)\n",
                kExportTarget, kExportPeakTarget, kCopyPeakTarget);
    std::printf("%10s %12s %14s %14s %14s %14s\n", "films", "output MB", "export/write", "sorted/write",
                "export peak", "copy peak");
    std::string verdicts;
    for (int n : kSizes) {
        Fixture& fx = fixture(n);
        const std::string path = outputPath("peak");
        // The file's own buffer is allocated inside the job and so is part of the peak. The
        // shuffled rows are used for the copy as well.
        const int64_t exportPeak = peakAdded([&] {
            FILE* f = std::fopen(path.c_str(), "wb");
            writeExport(f, ExportLines(fx.shuffled, fx.settings.exportFormat));
            std::fclose(f);
        });
        const int64_t copyPeak = peakAdded([&] {
            QString text = clipboardText(fx);
            benchmark::DoNotOptimize(text.data());
        });
        const auto size = double(fx.bytes.size());
        std::string arg(1, '/');
        arg += std::to_string(n);
        const double exported = ratio(r.time("BM_Export" + arg), r.time("BM_WriteSameBytes" + arg));
        // Each byte of the export is two in the copy's UTF-16 text: with 60 MB exported the text
        // takes 120 MB, and a peak of 126 MB is a share of 1.05.
        const double exportShare = double(exportPeak) / size, copyShare = double(copyPeak) / (2 * size);
        std::printf("%10d %12.1f %13.2fx %13.2fx %13.2fx %13.2fx\n", n, size / 1e6, exported,
                    ratio(r.time("BM_ExportSorted" + arg), r.time("BM_WriteSameBytes" + arg)), exportShare,
                    copyShare);
        // Only these three figures at the largest size decide the result. The smaller size, the
        // sorted export and the printing rates are printed for information.
        if (n == kLarge)
            verdicts = std::string("at 1M: export ") + verdict(exported, kExportTarget, met) +
                       ", export peak " + verdict(exportShare, kExportPeakTarget, met) + ", copy peak " +
                       verdict(copyShare, kCopyPeakTarget, met);
    }
    std::printf(
        "(peaks as a share of the output: the export's bytes in the file; the copy's UTF-16 text, two "
        "bytes a character)\n%s\n",
        verdicts.c_str());
    const double print = r.time("BM_PrintFilmList"), draw = r.time("BM_DrawSameTextOnImage");
    // The rates take the times as milliseconds, the unit set at registration: 100 pages in 50 ms
    // are 2000 pages a second.
    std::printf("printing the film list: %.0f pages/s, %.2fx the time of drawing the same text on a QImage "
                "(%.0f pages/s); labels %.0f pages/s\n",
                print > 0 ? kPrintPages / print * 1e3 : 0.0, ratio(print, draw),
                draw > 0 ? kPrintPages / draw * 1e3 : 0.0,
                r.time("BM_PrintLabels") > 0 ? kPrintPages / r.time("BM_PrintLabels") * 1e3 : 0.0);
    return met;
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform when constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication app(argc, argv);
    const int status = runWithMedians(argc, argv, printSummary);
    for (const char* what : {"raw", "export", "sorted", "peak"})
        std::remove(outputPath(what).c_str());
    // rmdir removes only an empty directory, so the files go first.
    rmdir(benchWorkDir().c_str());
    return status;
}
