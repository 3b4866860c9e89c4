/*
 * Turns a catalogue into the program's text export or into a PDF of its film list or labels. Each
 * command loads the catalogue whole, then the settings, and hands its result to cli::writeOutput,
 * so a load that fails leaves the output untouched. The two print commands differ just in the job
 * they pass to runPrint, which checks the options, sets up Qt, collects the PDF in memory and
 * turns the print result into a message. The lists handed to the printing code are built from the
 * loaded catalogue, which has to stay alive until the job is done.
 */
#include "cli/outputcommands.h"

#include "cli/clicommon.h"
#include "cli/commands.h"
#include "model/catalog.h"
#include "model/fileio.h"
#include "model/safefile.h"
#include "output/export.h"
#include "output/filmlistprint.h"
#include "output/labelprint.h"
#include "platform/qtprintdevice.h"
#include "settings/settings.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using cli::fail;

// True for whatever stat can reach, a directory included. Any failure of stat counts as absent,
// also a link whose target is gone.
bool fileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The defaults, then the settings file over them: the named one, which must be readable and of a known
// version, or "ralo.ini" in the current directory when there is one. Nothing is written.
int loadSettings(const std::string& explicitPath, CSettings& settings) {
    // Set before anything can return, so the caller has usable settings even when there is no file
    // to read.
    settings.applyDefaults();
    const bool named = !explicitPath.empty();
    const std::string path = named ? explicitPath : std::string("ralo.ini");
    // Without a named file, a missing ralo.ini is normal and ends here. A named one goes on to
    // loadFile, where its absence becomes an error.
    if (!named && !fileExists(path))
        return kExitOk;
    const SettingsLoadResult loaded = settings.loadFile(path.c_str());
    switch (loaded.status) {
    case SettingsStatus::Ok:
        return kExitOk;
    case SettingsStatus::Missing:
        // As the program does: a ralo.ini that is no regular file gives the defaults and is left alone.
        if (!named && loaded.error == kErrorNotRegularFile) {
            settings.applyDefaults();
            return kExitOk;
        }
        return fail(path,
                    "settings file cannot be read" +
                        (loaded.error != 0 ? " (" + cli::reasonText(loaded.error) + ")" : std::string()));
    case SettingsStatus::UnknownVersion:
        if (named)
            return fail(path, "settings file has an unknown version");
        settings.applyDefaults(); // as the program does: defaults in memory, the file left alone
        return kExitOk;
    case SettingsStatus::Damaged:
    case SettingsStatus::OutOfMemory:
        // The defaults are in the record already; the file stays as it is.
        fail(path,
             loaded.status == SettingsStatus::Damaged
                 ? "settings file is damaged (a count or a text beyond its limit); the defaults are used"
                 : "settings file does not fit in memory; the defaults are used");
        // The status fail returns is dropped: the line on stderr is a warning here and the command
        // goes on, for a named file as well.
        return kExitOk;
    }
    // Each case above returns, so this answers just a status that none of them names.
    return kExitOk;
}

// Every film with its cassette, in catalogue order, as the window's list shows them unsorted.
std::vector<FilmRow> allFilms(const CCatalog& catalog) {
    std::vector<FilmRow> rows;
    // The max keeps a negative count from turning into a huge size_t, which reserve would refuse
    // by throwing.
    rows.reserve(static_cast<size_t>(std::max(0, catalog.totalFilmCount())));
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode)
        for (auto* film = node->item->films.first; film != nullptr; film = film->nextNode)
            rows.push_back({film->item, node->item});
    return rows;
}

// The list holds pointers to the catalogue's own cassettes, so it must not be used after the
// catalogue is gone.
std::vector<CCassette*> allCassettes(const CCatalog& catalog) {
    std::vector<CCassette*> cassettes;
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode)
        cassettes.push_back(node->item);
    return cassettes;
}

// "page 3 of 120" on one line of a terminal, rewritten in place; nothing when stderr is a file or a pipe,
// so scripts see only the errors.
PageProgress terminalProgress() {
    // The result is then null, so code that reports progress has to test it before calling.
    if (isatty(STDERR_FILENO) == 0)
        return nullptr;
    return [](int pagesDone, int pageCount) {
        // Without this, a job of no pages would show "page 0 of 0".
        if (pageCount <= 0)
            return true;
        // pagesDone counts finished pages, so 2 of 120 shows "page 3 of 120". After the last one,
        // min holds the number at 120 instead of 121, and the line feed below lets the next
        // message start on a line of its own.
        std::fprintf(stderr, "\rpage %d of %d", std::min(pagesDone + 1, pageCount), pageCount);
        if (pagesDone == pageCount)
            std::fputc('\n', stderr);
        std::fflush(stderr);
        return true;
    };
}

// An empty name, which is what a call without --paper gives, means A4. An unknown name gives
// nullopt, which runPrint reports as a wrong call.
std::optional<QPageSize> pageSizeNamed(const std::string& name) {
    if (name.empty())
        return QPageSize(QPageSize::A4);
    const QString wanted = QString::fromUtf8(name.c_str());
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto sizeId = static_cast<QPageSize::PageSizeId>(id);
        // Custom stands for no fixed size, so its name must not be accepted as paper.
        if (sizeId == QPageSize::Custom)
            continue;
        // Compared with Qt's key for the size without regard to case, so "letter" finds Letter.
        if (QPageSize::key(sizeId).compare(wanted, Qt::CaseInsensitive) == 0)
            return QPageSize(sizeId);
    }
    return std::nullopt;
}

// QPdfWriter needs a QGuiApplication; ralo-cli makes one only for the printouts, on the offscreen
// platform unless the caller chose another.
class GuiForPrinting {
public:
    // Qt allows one application object per process. One that exists already is used if it is a
    // QGuiApplication; any other kind gives false, since a second cannot be made beside it.
    bool ready() {
        if (QCoreApplication::instance() != nullptr)
            return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        // This must come before the constructor below, which picks the platform plugin from the
        // variable. A variable set to nothing counts as not chosen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        app = std::make_unique<QGuiApplication>(argc, argv);
        return true;
    }

private:
    // QGuiApplication keeps a reference to argc and goes on using argv, so both are members rather
    // than locals of ready(). They are declared before app and thus destroyed after it. The 9
    // bytes are the eight characters of the name and its terminator.
    int argc = 1;
    char name[9] = "ralo-cli";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
};

// The catalogue and the settings every output command works from.
int loadInputs(const cli::Arguments& call, CCatalog& catalog, CSettings& settings) {
    // The catalogue comes first, so a damaged one ends the command before the settings file is
    // opened.
    if (const int rc = cli::loadWhole(call.files()[0], catalog); rc != kExitOk)
        return rc;
    // Without --settings the value is empty, which sends loadSettings to ralo.ini.
    return loadSettings(call.value("settings"), settings);
}

using PrintJob =
    std::function<PrintResult(PrintDevice&, const CCatalog&, const CSettings&, const PageProgress&)>;

// The whole PDF is made in memory first: OUT (or standard output) gets it only when every page printed.
int runPrint(const cli::Arguments& call, const PrintJob& job) {
    // A printout has no default target: "-" must be given explicitly. This and the paper size are
    // checked before any file is loaded, so a wrong call gives kExitUsage even when the catalogue
    // is missing too.
    const std::string output = call.value("o");
    if (output.empty())
        return cli::wrongCall("no output file given (-o OUT.pdf)");
    const std::optional<QPageSize> pageSize = pageSizeNamed(call.value("paper"));
    if (!pageSize)
        return cli::wrongCall("unknown paper size " + cli::printableName(call.value("paper")));

    CCatalog catalog;
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    if (const int rc = loadInputs(call, catalog, settings); rc != kExitOk)
        return rc;

    // Declared ahead of the buffer and the print call so that the application outlives both.
    GuiForPrinting gui;
    if (!gui.ready())
        return fail(output, "printing needs a QGuiApplication, and another kind of application runs");

    // The whole sheet is the printable area; the settings' margins place everything on it.
    const QPageLayout layout(*pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    const PageProgress progress = terminalProgress();
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    // The lambda binds the catalogue, the settings and the progress to the job, so printToPdf has
    // to supply nothing but the device.
    const PrintResult result =
        printToPdf(pdf, layout, 1200, [&](PrintDevice& dc) { return job(dc, catalog, settings, progress); });
    pdf.close();
    const std::string& catalogPath = call.files()[0];
    // Tested before the empty buffer, which would otherwise hide this reason behind "nothing to
    // print".
    if (result == PrintResult::NothingFits)
        return fail(catalogPath, "no label fits on the page between the label margins; nothing printed");
    if (pdf.data().isEmpty())
        return fail(catalogPath, "nothing to print");
    // The buffer may hold part of a document by now; returning here keeps it from reaching OUT.
    if (result != PrintResult::Printed)
        return fail(catalogPath, "the print job did not finish; nothing written");
    // A reference to the buffer's own array, not a copy, so pdf must live until writeOutput has
    // returned.
    const QByteArray& bytes = pdf.data();
    return cli::writeOutput(output, catalogPath, [&](FILE* file) {
        // A short count gives false, which writeOutput takes as a failed write and explains from
        // errno.
        return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) == size_t(bytes.size());
    });
}

int runExport(const cli::Arguments& call) {
    CCatalog catalog;
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    if (const int rc = loadInputs(call, catalog, settings); rc != kExitOk)
        return rc;

    const std::vector<FilmRow> rows = allFilms(catalog);
    // Code page 1250 unless --utf8 is given; the layout of the lines comes from the settings, so a
    // ralo.ini in the current directory shapes the export too.
    const ExportEncoding encoding = call.isSet("utf8") ? ExportEncoding::Utf8 : ExportEncoding::Cp1250;
    const std::string output = call.isSet("o") ? call.value("o") : std::string("-");
    return cli::writeOutput(output, call.files()[0], [&](FILE* file) {
        return writeExport(file, ExportLines(rows, settings.exportFormat), encoding);
    });
}

// The job runs inside printToPdf, after the catalogue is loaded, so the film list is built there
// and not here.
int runPrintList(const cli::Arguments& call) {
    return runPrint(call, [](PrintDevice& dc, const CCatalog& catalog, const CSettings& settings,
                             const PageProgress& progress) {
        return printFilmList(dc, allFilms(catalog), catalog, settings, progress);
    });
}

int runPrintLabels(const cli::Arguments& call) {
    return runPrint(call, [](PrintDevice& dc, const CCatalog& catalog, const CSettings& settings,
                             const PageProgress& progress) {
        return printLabels(dc, allCassettes(catalog), settings, progress);
    });
}

const char kOutputSummary[] = "write to OUT; \"-\" is standard output";
const char kSettingsSummary[] = "read the settings from INI instead of ralo.ini in the current folder";
const char kPaperSummary[] = "the paper: A4 (the default), Letter, A5 or any page size Qt knows";

const CommandOption kExportOptions[] = {
    {"o", "OUT", kOutputSummary},
    {"utf8", nullptr, "convert the text to UTF-8"},
    {"settings", "INI", kSettingsSummary},
};

// Shared by both print commands, as runPrint reads the options for both; a new name here needs its
// reading there.
const CommandOption kPrintOptions[] = {
    {"o", "OUT.pdf", kOutputSummary},
    {"paper", "NAME", kPaperSummary},
    {"settings", "INI", kSettingsSummary},
};

} // namespace

const Command kExportCommand = {
    "export",
    "FILE [-o OUT] [--utf8] [--settings INI]",
    "every film as the program exports it (code page 1250, CR LF) to OUT or stdout",
    1,
    1,
    runExport,
    kExportOptions};
// -o stands without brackets in the usage line because runPrint refuses a call that lacks it.
const Command kPrintListCommand = {"print-list",
                                   "FILE -o OUT.pdf [--paper A4|Letter|A5|...] [--settings INI]",
                                   "print the film list of every film to a PDF file",
                                   1,
                                   1,
                                   runPrintList,
                                   kPrintOptions};
const Command kPrintLabelsCommand = {"print-labels",
                                     "FILE -o OUT.pdf [--paper A4|Letter|A5|...] [--settings INI]",
                                     "print a label for every cassette to a PDF file",
                                     1,
                                     1,
                                     runPrintLabels,
                                     kPrintOptions};
