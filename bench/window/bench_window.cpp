// What the user waits for in the window (offscreen platform), at 100k and 1M films: each action from the
// input (or the OK of its dialog) until the window has answered and repainted, beside the physical
// baseline of the same job in the same run. The summary prints the ratios with their targets; the program
// exits with 1 when one is missed. RALO_BENCH_SIZES=100000 (a comma list) runs fewer sizes.
#include "app/catalogapp.h"
#include "app/mainframe.h"
#include "bench/support/baresort.h"
#include "bench/support/benchcatalogue.h"
#include "bench/support/medianreporter.h"
#include "cassettes/cassetterows.h"
#include "films/filmlistwnd.h"
#include "films/filmrowmodel.h"
#include "model/catalog.h"
#include "output/export.h"
#include "output/filmlistprint.h"
#include "output/labelprint.h"
#include "platform/appidentity.h"
#include "platform/qtprintdevice.h"
#include "platform/windowmessages.h"
#include "settings/settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

std::string cataloguePath(int films) {
    return benchWorkDir() + "/window-" + std::to_string(films) + ".rlo";
}

// --- Start-up: a child process starts the program on a catalogue and says when the window has painted.

// The child's side: start as main() does, and write one byte once the cassette list has painted.
int startChild(int argc, char** argv) {
    QApplication application(argc, argv);
    registerWindowMessages();
    setApplicationIdentity();
    CCatalogApp app;
    // The first paint of a list in the main window, whenever it comes.
    struct FirstPaint : QObject {
        bool painted = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && widget != nullptr &&
                qobject_cast<QTableView*>(widget->parentWidget()) != nullptr &&
                qobject_cast<QMainWindow*>(widget->window()) != nullptr)
                painted = true;
            return false;
        }
    } paint;
    application.installEventFilter(&paint);
    const char* args[] = {"ralo", argc > 2 ? argv[2] : ""};
    if (!app.InitInstance(2, args))
        return 1;
    while (!paint.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const char done = 'p';
    if (write(STDOUT_FILENO, &done, 1) != 1)
        return 1;
    // The user waits for the window, not for the catalogue's destruction at exit.
    std::_Exit(0);
}

// The parent's side: seconds from spawning the program until its window has painted.
double timeStart(const std::string& catalogue) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string self = "/proc/self/exe", option = "--start-child", name = catalogue;
    char* args[] = {self.data(), option.data(), name.data(), nullptr};
    // A runtime folder of its own, so the open window's lock on the same catalogue does not make the
    // child ask whether to open it again.
    static const std::string runtime = [] {
        const std::string dir = benchWorkDir() + "/child-runtime";
        mkdir(dir.c_str(), 0700);
        return "XDG_RUNTIME_DIR=" + dir;
    }();
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp(*variable, "XDG_RUNTIME_DIR=", 16) != 0)
            environment.push_back(*variable);
    environment.push_back(const_cast<char*>(runtime.c_str()));
    environment.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, args, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char done = 0;
    const bool painted = spawned == 0 && read(pipeEnds[0], &done, 1) == 1;
    const Clock::time_point end = Clock::now();
    close(pipeEnds[0]);
    int status = 0;
    if (spawned == 0)
        waitpid(child, &status, 0);
    return painted ? secondsBetween(start, end) : -1;
}

void Start_window(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = timeStart(cataloguePath(int(state.range(0))));
        if (seconds < 0)
            state.SkipWithError("the program did not start");
        state.SetIterationTime(seconds);
    }
}

void Start_bare(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = timeStart(cataloguePath(0));
        if (seconds < 0)
            state.SkipWithError("the program did not start");
        state.SetIterationTime(seconds);
    }
}

// --- The open window.

// Answers the next modal dialog that is not a progress dialog from the event loop, or every one while it
// lives when told to go on.
class ModalAnswer : public QObject {
public:
    enum Repeat { Once, EveryDialog };
    explicit ModalAnswer(std::function<void(QWidget*)> action, Repeat repeat = Once)
        : action(std::move(action)) {
        before = QApplication::activeModalWidget();
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [this, repeat] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == before.data() || !modal->isVisible() ||
                qobject_cast<QProgressDialog*>(modal) != nullptr)
                return;
            if (repeat == Once)
                timer.stop();
            before = modal;
            answered = true;
            this->action(modal);
        });
        timer.start();
    }
    bool answered = false;

private:
    std::function<void(QWidget*)> action;
    QPointer<QWidget> before;
    QTimer timer;
};

// Counts the paints of one widget, so an action that left the window unpainted is not timed as done.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Lets the window take what the action posted, its repaint included.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void click(QWidget* widget, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

void pressOk(QWidget* dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        for (auto button : {QMessageBox::Ok, QMessageBox::Yes})
            if (QAbstractButton* b = box->button(button))
                return b->click();
    }
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->accept();
}

void pressNo(QWidget* dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        if (QAbstractButton* b = box->button(QMessageBox::No))
            return b->click();
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->reject();
}

struct Window {
    explicit Window(int films) : films(films) {
        const std::string path = cataloguePath(films);
        const char* args[] = {"ralo", path.c_str()};
        app.InitInstance(2, args);
        frame = app.mainFrame();
        frame->resize(1000, 700);
        frame->activateWindow();
        settle();
        exportBytes = exportText(frame->films()->outputFilmRows(), app.settings().exportFormat);
    }
    QTableView* filmView() const { return frame->films()->listCtrl(); }
    QTableView* cassetteView() const { return frame->panel()->listCtrl(); }

    void showTab(int index) {
        QTabBar* bar = frame->tabWidget()->tabBar();
        click(bar, bar->tabRect(index).center());
        settle();
    }
    // A click on a header of the film list, as the user sorts.
    void clickFilmHeader(int column) {
        QHeaderView* header = filmView()->horizontalHeader();
        click(header->viewport(),
              QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                     header->height() / 2));
    }
    void clickCassetteHeader(int column) {
        QHeaderView* header = cassetteView()->horizontalHeader();
        click(header->viewport(),
              QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                     header->height() / 2));
    }
    void sortFilms(int column) {
        showTab(1);
        clickFilmHeader(column);
        settle();
    }
    // Opens the catalogue's file again through the frame's own Open, the unsaved changes thrown away.
    void reopen() {
        const std::string path = cataloguePath(films);
        ModalAnswer open(
            [path](QWidget* dialog) {
                if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                    files->selectFile(QString::fromUtf8(path.c_str()));
                    static_cast<QDialog*>(files)->accept();
                } else {
                    pressNo(dialog); // the save question
                }
            },
            ModalAnswer::EveryDialog);
        frame->onOpen();
        settle();
    }

    int films;
    CCatalogApp app;
    CMainFrame* frame = nullptr;
    std::string exportBytes;
};

std::map<int, std::unique_ptr<Window>> windows;

Window& windowFor(const benchmark::State& state) {
    return *windows.at(int(state.range(0)));
}

void sortWindow(benchmark::State& state, int column) {
    Window& w = windowFor(state);
    w.showTab(1);
    for (auto _ : state) {
        w.clickFilmHeader(int(FilmColumn::Cassette)); // back to catalogue order, not timed
        settle();
        PaintCounter painted(w.filmView()->viewport());
        const Clock::time_point start = Clock::now();
        w.clickFilmHeader(column);
        settle();
        state.SetIterationTime(secondsBetween(start, Clock::now()));
        if (painted.paints == 0)
            state.SkipWithError("the list did not repaint");
    }
}

// The bare sort of keys gathered beforehand, each run on a fresh copy of them.
void timeBareSort(benchmark::State& state, const std::vector<TextKey>& gathered) {
    for (auto _ : state) {
        std::vector<TextKey> keys = gathered;
        const Clock::time_point start = Clock::now();
        sortTitleKeys(keys);
        benchmark::DoNotOptimize(keys.data());
        state.SetIterationTime(secondsBetween(start, Clock::now()));
    }
}

void SortTitle_window(benchmark::State& state) {
    sortWindow(state, int(FilmColumn::Title));
}

void SortTitle_bare(benchmark::State& state) {
    Window& w = windowFor(state);
    w.sortFilms(int(FilmColumn::Cassette));
    const std::vector<TextKey> gathered = titleKeys(w.frame->films()->rows());
    timeBareSort(state, gathered);
}

void SortGenre_window(benchmark::State& state) {
    sortWindow(state, int(FilmColumn::Genre));
}

void SortGenre_bare(benchmark::State& state) {
    Window& w = windowFor(state);
    w.sortFilms(int(FilmColumn::Cassette));
    std::vector<TextKey> gathered;
    const std::vector<CFilm*>& films = w.frame->films()->rows();
    for (size_t row = 0; row < films.size(); ++row)
        gathered.push_back({prefixOf(films[row]->genre.data()), uint32_t(row)});
    timeBareSort(state, gathered);
}

// The cassette list by its labels, a tenth as many rows as films.
void SortLabel_window(benchmark::State& state) {
    Window& w = windowFor(state);
    w.showTab(0);
    for (auto _ : state) {
        w.clickCassetteHeader(int(CassetteColumn::Number)); // back to number order, not timed
        settle();
        PaintCounter painted(w.cassetteView()->viewport());
        const Clock::time_point start = Clock::now();
        w.clickCassetteHeader(int(CassetteColumn::Label));
        settle();
        state.SetIterationTime(secondsBetween(start, Clock::now()));
        if (painted.paints == 0)
            state.SkipWithError("the list did not repaint");
    }
}

void SortLabel_bare(benchmark::State& state) {
    Window& w = windowFor(state);
    std::vector<TextKey> gathered;
    uint32_t row = 0;
    for (auto* node = w.app.catalogue().cassettes.first; node != nullptr; node = node->nextNode)
        gathered.push_back({prefixOf(node->item->label.data()), row++});
    timeBareSort(state, gathered);
}

// The filter's keystroke joins here once the filter is in the window: a key in the filter field until
// the list has repainted, beside one pass of the filter's match over the rows.

// Delete every cassette in the "Kazety" tab: from the OK of the question until the window has repainted.
void DeleteAll_window(benchmark::State& state) {
    Window& w = windowFor(state);
    for (auto _ : state) {
        w.reopen();
        w.showTab(0);
        w.cassetteView()->selectAll();
        settle();
        Clock::time_point start;
        ModalAnswer ok([&start](QWidget* box) {
            start = Clock::now();
            pressOk(box);
        });
        w.frame->action(40009)->trigger();
        settle();
        state.SetIterationTime(secondsBetween(start, Clock::now()));
        if (!ok.answered || w.app.catalogue().cassettes.itemCount != 0)
            state.SkipWithError("the cassettes were not deleted");
    }
    w.reopen();
}

// One pass over the rows that drops every row of a deleted cassette, and the same cassettes destroyed.
void DeleteAll_bare(benchmark::State& state) {
    const int films = int(state.range(0));
    for (auto _ : state) {
        CCatalog catalogue;
        catalogue.fileName.assign(cataloguePath(films).c_str());
        catalogue.open();
        std::vector<std::pair<CFilm*, CCassette*>> rows;
        for (auto* c = catalogue.cassettes.first; c != nullptr; c = c->nextNode)
            for (auto* f = c->item->films.first; f != nullptr; f = f->nextNode)
                rows.emplace_back(f->item, c->item);
        const Clock::time_point start = Clock::now();
        size_t kept = 0;
        for (const auto& row : rows)
            if (row.second->number < 0) // never true; the pass reads every row's cassette
                rows[kept++] = row;
        rows.resize(kept);
        catalogue.cassettes.clear();
        benchmark::DoNotOptimize(rows.data());
        state.SetIterationTime(secondsBetween(start, Clock::now()));
    }
}

// Writes the bytes to a new file and flushes it to the disk, as dd conv=fsync does.
double writeDurably(const std::string& bytes, const std::string& path) {
    const Clock::time_point start = Clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ok = fd >= 0 && fsync(fd) == 0 && ok;
    if (fd >= 0)
        ::close(fd);
    const double seconds = secondsBetween(start, Clock::now());
    std::remove(path.c_str());
    return ok ? seconds : -1;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Save_window(benchmark::State& state) {
    Window& w = windowFor(state);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        w.frame->action(40003)->trigger();
        settle();
        state.SetIterationTime(secondsBetween(start, Clock::now()));
    }
}

void Save_bare(benchmark::State& state) {
    const std::string bytes = fileBytes(cataloguePath(int(state.range(0))));
    for (auto _ : state)
        state.SetIterationTime(writeDurably(bytes, benchWorkDir() + "/raw.rlo"));
}

// Export in the order shown: from the OK of the file dialog until the window is back.
void exportWindow(benchmark::State& state, int sortColumn) {
    Window& w = windowFor(state);
    w.sortFilms(sortColumn);
    const std::string path = benchWorkDir() + "/export.txt";
    for (auto _ : state) {
        std::remove(path.c_str());
        Clock::time_point start;
        ModalAnswer name([&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            if (files == nullptr)
                return pressNo(dialog);
            files->selectFile(QString::fromUtf8(path.c_str()));
            start = Clock::now();
            static_cast<QDialog*>(files)->accept();
        });
        w.frame->action(40020)->trigger();
        settle();
        state.SetIterationTime(secondsBetween(start, Clock::now()));
        if (!name.answered)
            state.SkipWithError("no file dialog");
    }
    std::remove(path.c_str());
}

void Export_window(benchmark::State& state) {
    exportWindow(state, int(FilmColumn::Cassette));
}
void ExportSorted_window(benchmark::State& state) {
    exportWindow(state, int(FilmColumn::Title));
}

void Export_bare(benchmark::State& state) {
    Window& w = windowFor(state);
    for (auto _ : state)
        state.SetIterationTime(writeDurably(w.exportBytes, benchWorkDir() + "/raw.txt"));
}

// Copy (Ctrl+C) until the window is back, then the paste: the clipboard's text as UTF-8, as another
// program asks for it.
void copyWindow(benchmark::State& state, int sortColumn, bool paste) {
    Window& w = windowFor(state);
    w.sortFilms(sortColumn);
    for (auto _ : state) {
        if (paste)
            w.frame->action(40021)->trigger();
        const Clock::time_point start = Clock::now();
        if (paste) {
            QByteArray text = QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
            benchmark::DoNotOptimize(text.data());
        } else {
            w.frame->action(40021)->trigger();
            settle();
        }
        state.SetIterationTime(secondsBetween(start, Clock::now()));
    }
}

void Copy_window(benchmark::State& state) {
    copyWindow(state, int(FilmColumn::Cassette), false);
}
void CopySorted_window(benchmark::State& state) {
    copyWindow(state, int(FilmColumn::Title), false);
}
void Paste_window(benchmark::State& state) {
    copyWindow(state, int(FilmColumn::Cassette), true);
}
void PasteSorted_window(benchmark::State& state) {
    copyWindow(state, int(FilmColumn::Title), true);
}

// The least a copy costs: the same text made into the clipboard's UTF-16 from its bytes in one go.
void Copy_bare(benchmark::State& state) {
    Window& w = windowFor(state);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        QString text = QString::fromLatin1(w.exportBytes.data(), qsizetype(w.exportBytes.size()));
        benchmark::DoNotOptimize(text.data());
        state.SetIterationTime(secondsBetween(start, Clock::now()));
    }
}

// --- The preview: from the command until its first page has painted, and the memory it took.

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length + 1);
    return -1;
}

// Starts counting the peak resident memory anew; false where the kernel does not allow it.
bool resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// Whether a widget is the part of a preview that shows its pages.
bool showsPages(QObject* object) {
    for (QObject* o = object; o != nullptr; o = o->parent())
        if (qobject_cast<QPrintPreviewWidget*>(o) != nullptr ||
            o->objectName() == QLatin1String("previewPages"))
            return true;
    return false;
}

std::map<std::string, double> previewMemoryMb; // by benchmark name: peak above the open window

void previewWindow(benchmark::State& state, void (CMainFrame::*command)(), const std::string& name) {
    Window& w = windowFor(state);
    w.sortFilms(int(FilmColumn::Cassette));
    w.showTab(0);
    for (auto _ : state) {
        struct FirstPagePainted : QObject {
            QPointer<QWidget> preview;
            Clock::time_point at;
            long peakKb = -1;
            bool seen = false;
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (seen || event->type() != QEvent::Paint || preview.isNull() || !showsPages(watched))
                    return false;
                seen = true;
                // Once this paint is done.
                QTimer::singleShot(0, this, [this] {
                    at = Clock::now();
                    peakKb = statusKb("VmHWM:");
                    if (auto* dialog = qobject_cast<QDialog*>(preview.data()))
                        dialog->reject();
                });
                return false;
            }
        } firstPage;
        ModalAnswer up([&firstPage](QWidget* dialog) { firstPage.preview = dialog; });
        qApp->installEventFilter(&firstPage);
        // What earlier runs freed goes back to the system first, so it is not counted as already there.
        malloc_trim(0);
        const long before = statusKb("VmRSS:");
        const bool peakReset = resetPeakMemory();
        const Clock::time_point start = Clock::now();
        (w.frame->*command)();
        qApp->removeEventFilter(&firstPage);
        settle();
        if (!firstPage.seen) {
            state.SkipWithError("no page was painted");
            break;
        }
        state.SetIterationTime(secondsBetween(start, firstPage.at));
        previewMemoryMb[name + "/" + std::to_string(w.films)] =
            peakReset && before > 0 && firstPage.peakKb > 0 ? double(firstPage.peakKb - before) / 1024 : -1;
    }
}

void PreviewList_window(benchmark::State& state) {
    previewWindow(state, &CMainFrame::onPreviewFilmList, "PreviewList");
}
void PreviewLabels_window(benchmark::State& state) {
    previewWindow(state, &CMainFrame::onPreviewLabels, "PreviewLabels");
}

// The least a first page costs: that page alone, drawn by the layout into a PDF in memory.
struct PdfPage {
    QBuffer buffer;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QtPrintDevice> device;
    PdfPage() {
        buffer.open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(&buffer);
        writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        device = std::make_unique<QtPrintDevice>(writer.get());
    }
};

void PreviewList_bare(benchmark::State& state) {
    Window& w = windowFor(state);
    const std::vector<FilmRow>& rows = w.frame->films()->shownFilmRows();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        PdfPage pdf;
        pdf.device->startDoc("");
        printFilmPage(*pdf.device, rows, 0, w.app.settings());
        pdf.device->endDoc();
        state.SetIterationTime(secondsBetween(start, Clock::now()));
    }
}

void PreviewLabels_bare(benchmark::State& state) {
    Window& w = windowFor(state);
    std::vector<CCassette*> firstPage;
    PdfPage measure;
    const int64_t perPage = labelsPerPage(measure.device->pageHeightMm(), w.app.settings());
    for (auto* c = w.app.catalogue().cassettes.first; c != nullptr && int64_t(firstPage.size()) < perPage;
         c = c->nextNode)
        firstPage.push_back(c->item);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        PdfPage pdf;
        printLabels(*pdf.device, firstPage, w.app.settings());
        state.SetIterationTime(secondsBetween(start, Clock::now()));
    }
}

// --- The table of jobs, their baselines and targets.

struct Job {
    const char* name;
    void (*window)(benchmark::State&);
    void (*bare)(benchmark::State&);
    const char* baseline; // what the ratio is taken against
    double target;        // the largest ratio at 1M films; 0: shown for information
};

const Job kJobs[] = {
    {"Start", Start_window, Start_bare, "an empty start", 2.5},
    {"SortTitle", SortTitle_window, SortTitle_bare, "the bare sort", 1.3},
    {"SortGenre", SortGenre_window, SortGenre_bare, "the bare sort", 0},
    {"SortLabel", SortLabel_window, SortLabel_bare, "the bare sort", 0},
    {"Save", Save_window, Save_bare, "write + fsync", 0},
    {"Export", Export_window, Export_bare, "write + fsync", 0},
    {"ExportSorted", ExportSorted_window, Export_bare, "write + fsync", 0},
    {"Copy", Copy_window, Copy_bare, "UTF-16 of the bytes", 0},
    {"CopySorted", CopySorted_window, Copy_bare, "UTF-16 of the bytes", 0},
    {"Paste", Paste_window, nullptr, "", 0},
    {"PasteSorted", PasteSorted_window, nullptr, "", 0},
    {"PreviewList", PreviewList_window, PreviewList_bare, "one page to PDF", 0},
    {"PreviewLabels", PreviewLabels_window, PreviewLabels_bare, "one page to PDF", 0},
    // Last: it reopens the catalogue for every run.
    {"DeleteAll", DeleteAll_window, DeleteAll_bare, "one pass + free", 0},
};

// Targets between two of the window's own jobs at 1M films: after a sort within 1.5x of catalogue order.
struct OrderTarget {
    const char* sorted;
    const char* plain;
    double target;
};
const OrderTarget kOrderTargets[] = {
    {"ExportSorted", "Export", 1.5},
    {"CopySorted", "Copy", 1.5},
    {"PasteSorted", "Paste", 1.5},
};

constexpr double kPreviewSeconds = 0.5; // the first page of a preview at 1M films
constexpr double kPreviewMemoryMb = 100;
constexpr int kLarge = 1000000;

double jobTime(const MedianReporter& r, const std::string& name, int films) {
    return r.time(name + "/" + std::to_string(films));
}

// Prints the ratios; false when a target was missed.
bool printSummary(const MedianReporter& r, const std::vector<int>& sizes) {
    bool met = true;
    auto verdict = [&met](double value, double target) {
        const bool ok = value <= target;
        met = met && ok;
        return ok ? "met" : "MISSED";
    };
    for (int films : sizes) {
        std::printf("\n%d films (%s): window / baseline, same run\n", films,
                    r.hasMedians() ? "medians" : "single runs");
        for (const Job& job : kJobs) {
            const double window = jobTime(r, std::string(job.name) + "_window", films);
            if (!(window > 0))
                continue;
            std::printf("  %-14s %9.1f ms", job.name, window);
            if (job.bare != nullptr) {
                const double bare = jobTime(r, std::string(job.name) + "_bare", films);
                std::printf("  %8.2fx %s", bare > 0 ? window / bare : 0.0, job.baseline);
                if (job.target > 0 && films == kLarge)
                    std::printf("  (target <= %.1f: %s)", job.target, verdict(window / bare, job.target));
            }
            std::printf("\n");
        }
        for (const OrderTarget& t : kOrderTargets) {
            const double sorted = jobTime(r, std::string(t.sorted) + "_window", films);
            const double plain = jobTime(r, std::string(t.plain) + "_window", films);
            if (!(sorted > 0 && plain > 0))
                continue;
            std::printf("  %-14s %8.2fx %s in catalogue order", t.sorted, sorted / plain, t.plain);
            if (films == kLarge)
                std::printf("  (target <= %.1f: %s)", t.target, verdict(sorted / plain, t.target));
            std::printf("\n");
        }
        for (const char* preview : {"PreviewList", "PreviewLabels"}) {
            const double seconds = jobTime(r, std::string(preview) + "_window", films);
            const auto memory = previewMemoryMb.find(std::string(preview) + "/" + std::to_string(films));
            if (!(seconds > 0) || memory == previewMemoryMb.end())
                continue;
            std::printf("  %-14s first page %.3f s, %.0f MB above the open window", preview, seconds / 1e3,
                        memory->second);
            if (films == kLarge)
                std::printf("  (targets <= %.1f s: %s, <= %.0f MB: %s)", kPreviewSeconds,
                            verdict(seconds / 1e3, kPreviewSeconds), kPreviewMemoryMb,
                            memory->second < 0 ? "not measured" : verdict(memory->second, kPreviewMemoryMb));
            std::printf("\n");
        }
    }
    return met;
}

std::vector<int> chosenSizes() {
    std::vector<int> sizes;
    const char* chosen = std::getenv("RALO_BENCH_SIZES");
    std::string list = chosen != nullptr ? chosen : "100000,1000000";
    for (size_t at = 0; at < list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        sizes.push_back(std::atoi(list.substr(at, comma - at).c_str()));
        at = comma + 1;
    }
    return sizes;
}

void writeCatalogue(int films) {
    CCatalog catalogue;
    fillBenchCatalogue(catalogue, films);
    catalogue.fileName.assign(cataloguePath(films).c_str());
    if (!catalogue.save()) {
        std::perror("save");
        std::exit(1);
    }
}

} // namespace

// The offscreen platform says for every dialog that it cannot hint sizes; nothing else is dropped.
QtMessageHandler standardHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QLatin1String("propagateSizeHints")) && standardHandler != nullptr)
        standardHandler(type, context, message);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    standardHandler = qInstallMessageHandler(quietHandler);
    if (argc >= 2 && std::strcmp(argv[1], "--start-child") == 0)
        return startChild(argc, argv);

    // The run's own folders: ralo.ini in the current folder, window state and files under it.
    const std::string dir = benchWorkDir();
    if (chdir(dir.c_str()) != 0)
        return 1;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QByteArray::fromStdString(dir));
    const std::string runtime = dir + "/runtime";
    mkdir(runtime.c_str(), 0700);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
    QApplication application(argc, argv);
    registerWindowMessages();
    setApplicationIdentity();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const std::vector<int> sizes = chosenSizes();
    writeCatalogue(0);
    MedianReporter reporter;
    for (int films : sizes) {
        writeCatalogue(films);
        windows[films] = std::make_unique<Window>(films);
        const int repeats = films >= kLarge ? 3 : 5;
        for (const Job& job : kJobs) {
            for (const auto& [kind, function] :
                 {std::pair{"_window", job.window}, std::pair{"_bare", job.bare}}) {
                if (function == nullptr)
                    continue;
                // The preview as it was took most of a minute at 1M films: once is enough there.
                const bool slow = std::strncmp(job.name, "Preview", 7) == 0 && films >= kLarge;
                benchmark::RegisterBenchmark((std::string(job.name) + kind).c_str(), function)
                    ->Arg(films)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->Repetitions(slow && std::strcmp(kind, "_window") == 0 ? 1 : repeats)
                    ->ReportAggregatesOnly(true);
            }
        }
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::ClearRegisteredBenchmarks();
        windows.clear();
    }
    const bool met = printSummary(reporter, sizes);
    benchmark::Shutdown();
    std::fflush(stdout);
    // The folder goes with what the program left in it; the window is not closed, whose unsaved changes
    // would ask.
    const std::string remove = "rm -rf '" + dir + "'";
    if (std::system(remove.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", dir.c_str());
    std::_Exit(met ? 0 : 1);
}
