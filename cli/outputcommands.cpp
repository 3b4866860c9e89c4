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

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Options {
    std::string catalogPath;
    std::string outputPath;
    std::string settingsPath;
    std::string paper;
    bool utf8 = false;
};

// ralo-cli's main adds the command's usage line to a wrong call.
int wrongCall(const std::string& problem) {
    std::fprintf(stderr, "ralo-cli: %s\n", problem.c_str());
    return kExitUsage;
}

using cli::fail;

// Fills the options; an empty result means the call was right, otherwise it says what is wrong.
std::string parse(const std::vector<std::string>& args, bool allowUtf8, bool allowPaper, Options& options) {
    bool haveOutput = false, haveSettings = false, havePaper = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        auto value = [&](bool& seen, std::string& target) -> std::string {
            if (seen)
                return word + " given twice";
            if (i + 1 >= args.size() || args[i + 1].empty())
                return word + " needs a value";
            seen = true;
            target = args[++i];
            return {};
        };
        std::string problem;
        if (word == "-o")
            problem = value(haveOutput, options.outputPath);
        else if (word == "--settings")
            problem = value(haveSettings, options.settingsPath);
        else if (word == "--paper" && allowPaper)
            problem = value(havePaper, options.paper);
        else if (word == "--utf8" && allowUtf8)
            options.utf8 = true;
        else if (word.size() > 1 && word[0] == '-')
            problem = "unknown option " + cli::printableName(word);
        else if (!options.catalogPath.empty())
            problem = "more than one catalogue file: " + cli::printableName(word);
        else if (word.empty())
            problem = "empty file name";
        else
            options.catalogPath = word;
        if (!problem.empty())
            return problem;
    }
    if (options.catalogPath.empty())
        return "no catalogue file given";
    return {};
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A catalogue must load whole: a printout or export of half a damaged file would look complete.
int loadCatalog(const std::string& path, CCatalog& catalog) {
    return cli::openCatalog(path, catalog) ? kExitOk : fail(path, cli::describeLoad(catalog));
}

// The defaults, then the settings file over them: the named one, which must be readable and of a known
// version, or "ralo.ini" in the current directory when there is one. Nothing is written.
int loadSettings(const std::string& explicitPath, CSettings& settings) {
    settings.applyDefaults();
    const bool named = !explicitPath.empty();
    const std::string path = named ? explicitPath : std::string("ralo.ini");
    if (!named && !fileExists(path))
        return kExitOk;
    if (!settings.loadFile(path.c_str())) {
        const int error = settings.lastError();
        // As the program does: a ralo.ini that is no regular file gives the defaults and is left alone.
        if (!named && error == kErrorNotRegularFile) {
            settings.applyDefaults();
            return kExitOk;
        }
        return fail(path, "settings file cannot be read" +
                              (error != 0 ? " (" + cli::reasonText(error) + ")" : std::string()));
    }
    if (settings.status() == SettingsStatus::UnknownVersion) {
        if (named)
            return fail(path, "settings file has an unknown version");
        settings.applyDefaults(); // as the program does: defaults in memory, the file left alone
    }
    return kExitOk;
}

std::vector<CFilm*> allFilms(const CCatalog& catalog) {
    std::vector<CFilm*> films;
    films.reserve(static_cast<size_t>(catalog.totalFilmCount()));
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode)
        for (auto* film = node->item->films.first; film != nullptr; film = film->nextNode)
            films.push_back(film->item);
    return films;
}

std::vector<CCassette*> allCassettes(const CCatalog& catalog) {
    std::vector<CCassette*> cassettes;
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode)
        cassettes.push_back(node->item);
    return cassettes;
}

// Written through a temporary file, so a failed write leaves an existing OUT as it was; the catalogue
// itself is never the target.
int writeOutput(const Options& options, const std::function<bool(FILE*)>& write) {
    if (sameFile(options.outputPath, options.catalogPath))
        return fail(options.outputPath, "is the catalogue itself; it is not overwritten");
    if (!saveFileAtomically(options.outputPath.c_str(), write))
        return fail(options.outputPath, "cannot be written (" + cli::reasonText(errno) + ")");
    return kExitOk;
}

// "page 3 of 120" on one line of a terminal, rewritten in place; nothing when stderr is a file or a pipe,
// so scripts see only the errors.
PageProgress terminalProgress() {
    if (isatty(STDERR_FILENO) == 0)
        return nullptr;
    return [](int pagesDone, int pageCount) {
        if (pageCount <= 0)
            return true;
        std::fprintf(stderr, "\rpage %d of %d", std::min(pagesDone + 1, pageCount), pageCount);
        if (pagesDone == pageCount)
            std::fputc('\n', stderr);
        std::fflush(stderr);
        return true;
    };
}

std::optional<QPageSize> pageSizeNamed(const std::string& name) {
    if (name.empty())
        return QPageSize(QPageSize::A4);
    const QString wanted = QString::fromUtf8(name.c_str());
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto sizeId = static_cast<QPageSize::PageSizeId>(id);
        if (sizeId == QPageSize::Custom)
            continue;
        if (QPageSize::key(sizeId).compare(wanted, Qt::CaseInsensitive) == 0)
            return QPageSize(sizeId);
    }
    return std::nullopt;
}

// QPdfWriter needs a QGuiApplication; ralo-cli makes one only for the printouts, on the offscreen
// platform unless the caller chose another.
class GuiForPrinting {
public:
    bool ready() {
        if (QCoreApplication::instance() != nullptr)
            return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        app = std::make_unique<QGuiApplication>(argc, argv);
        return true;
    }

private:
    int argc = 1;
    char name[9] = "ralo-cli";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
};

// The catalogue and the settings every output command works from.
int loadInputs(const Options& options, CCatalog& catalog, CSettings& settings) {
    if (const int rc = loadCatalog(options.catalogPath, catalog); rc != kExitOk)
        return rc;
    return loadSettings(options.settingsPath, settings);
}

using PrintJob =
    std::function<PrintResult(PrintDevice&, const CCatalog&, const CSettings&, const PageProgress&)>;

int runPrint(const std::vector<std::string>& args, const PrintJob& job) {
    Options options;
    const std::string problem = parse(args, false, true, options);
    if (!problem.empty())
        return wrongCall(problem);
    if (options.outputPath.empty())
        return wrongCall("no output file given (-o OUT.pdf)");
    const std::optional<QPageSize> pageSize = pageSizeNamed(options.paper);
    if (!pageSize)
        return wrongCall("unknown paper size " + options.paper);

    CCatalog catalog;
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    if (const int rc = loadInputs(options, catalog, settings); rc != kExitOk)
        return rc;

    GuiForPrinting gui;
    if (!gui.ready())
        return fail(options.outputPath,
                    "printing needs a QGuiApplication, and another kind of application runs");

    if (sameFile(options.outputPath, options.catalogPath))
        return fail(options.outputPath, "is the catalogue itself; it is not overwritten");
    // The whole sheet is the printable area; the settings' margins place everything on it.
    const QPageLayout layout(*pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    const PageProgress progress = terminalProgress();
    const PdfFileResult pdf = printToPdfFile(options.outputPath.c_str(), layout, 1200, [&](PrintDevice& dc) {
        return job(dc, catalog, settings, progress);
    });
    if (pdf.result == PrintResult::NothingFits)
        return fail(options.catalogPath,
                    "no label fits on the page between the label margins; nothing printed");
    if (pdf.empty)
        return fail(options.catalogPath, "nothing to print");
    if (!pdf.written)
        return fail(options.outputPath, std::string("cannot be written (") + std::strerror(pdf.error) + ")");
    return kExitOk;
}

} // namespace

int runExport(const std::vector<std::string>& args) {
    Options options;
    const std::string problem = parse(args, true, false, options);
    if (!problem.empty())
        return wrongCall(problem);

    CCatalog catalog;
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    if (const int rc = loadInputs(options, catalog, settings); rc != kExitOk)
        return rc;

    const std::vector<CFilm*> films = allFilms(catalog);
    const ExportEncoding encoding = options.utf8 ? ExportEncoding::Utf8 : ExportEncoding::Cp1250;
    auto write = [&](FILE* file) {
        return writeExport(file, films, catalog, settings.exportFormat, encoding);
    };
    if (options.outputPath.empty()) {
        if (!write(stdout))
            return fail("stdout", std::string("cannot be written (") + std::strerror(errno) + ")");
        return kExitOk;
    }
    return writeOutput(options, write);
}

int runPrintList(const std::vector<std::string>& args) {
    return runPrint(args, [](PrintDevice& dc, const CCatalog& catalog, const CSettings& settings,
                             const PageProgress& progress) {
        return printFilmList(dc, allFilms(catalog), catalog, settings, progress);
    });
}

int runPrintLabels(const std::vector<std::string>& args) {
    return runPrint(args, [](PrintDevice& dc, const CCatalog& catalog, const CSettings& settings,
                             const PageProgress& progress) {
        return printLabels(dc, allCassettes(catalog), settings, progress);
    });
}
