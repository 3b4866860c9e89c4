#include "cli/outputcommands.h"

#include "cli/clicommon.h"
#include "cli/commands.h"
#include "model/catalog.h"
#include "model/safefile.h"
#include "output/export.h"
#include "output/filmlistprint.h"
#include "output/labelprint.h"
#include "platform/cp1250.h"
#include "platform/qtprintdevice.h"
#include "settings/settings.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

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
            problem = "unknown option " + word;
        else if (!options.catalogPath.empty())
            problem = "more than one catalogue file: " + word;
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
    errno = 0;
    if (!settings.loadFile(path.c_str())) {
        const int error = errno;
        return fail(path, std::string("settings file cannot be read") +
                              (error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string()));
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
int writeOutput(const Options& options, const QByteArray& bytes) {
    if (sameFile(options.outputPath, options.catalogPath))
        return fail(options.outputPath, "is the catalogue itself; it is not overwritten");
    const bool ok = saveFileAtomically(options.outputPath.c_str(), [&](FILE* file) {
        return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) == size_t(bytes.size());
    });
    if (!ok)
        return fail(options.outputPath, std::string("cannot be written (") + std::strerror(errno) + ")");
    return kExitOk;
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

using PrintJob = std::function<void(PrintDevice&, const CCatalog&, const CSettings&)>;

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

    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // The whole sheet is the printable area; the settings' margins place everything on it.
        writer.setPageLayout(QPageLayout(*pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QtPrintDevice device(&writer);
        job(device, catalog, settings);
    }
    if (pdf.isEmpty())
        return fail(options.catalogPath, "nothing to print");
    return writeOutput(options, pdf);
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

    const std::string text = exportText(allFilms(catalog), catalog, settings.exportFormat);
    const QByteArray bytes =
        options.utf8 ? fromCp1250(text.c_str()).toUtf8() : QByteArray::fromStdString(text);
    if (options.outputPath.empty()) {
        if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
            std::fflush(stdout) != 0)
            return fail("stdout", std::string("cannot be written (") + std::strerror(errno) + ")");
        return kExitOk;
    }
    return writeOutput(options, bytes);
}

int runPrintList(const std::vector<std::string>& args) {
    return runPrint(args, [](PrintDevice& dc, const CCatalog& catalog, const CSettings& settings) {
        printFilmList(dc, allFilms(catalog), catalog, settings);
    });
}

int runPrintLabels(const std::vector<std::string>& args) {
    return runPrint(args, [](PrintDevice& dc, const CCatalog& catalog, const CSettings& settings) {
        printLabels(dc, allCassettes(catalog), settings);
    });
}
