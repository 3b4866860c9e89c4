// The catalogue in and out of spreadsheets, and its overview.
#include "cli/clicommon.h"
#include "cli/commands.h"
#include "model/catalog.h"
#include "output/csvexport.h"
#include "output/csvimport.h"
#include "output/stats.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// equivalent() asks the file system whether both paths lead to one file, so another spelling or a
// link counts as the same. A path that cannot be looked up, such as an output not created yet,
// gives false, and ec keeps that from throwing.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

int runExportCsv(const cli::Arguments& call) {
    CsvFormat format;
    if (call.isSet("sep")) {
        // The whole value is compared, so ";;" is refused. A tab may come as the word or as the
        // character itself; without --sep the default in CsvFormat stays.
        const std::string s = call.value("sep");
        if (s == ";" || s == ",")
            format.separator = s[0];
        else if (s == "tab" || s == "\t")
            format.separator = '\t';
        else
            return cli::wrongCall("--sep takes ';', ',' or tab");
    }
    format.encoding = call.isSet("cp1250") ? CsvEncoding::Cp1250 : CsvEncoding::Utf8;
    const std::string& path = call.files()[0];
    CCatalog catalog;
    // Loaded before the output is opened, so a damaged catalogue ends the command with OUT
    // untouched.
    if (const int rc = cli::loadWhole(path, catalog); rc != kExitOk)
        return rc;
    const std::string output = call.isSet("o") ? call.value("o") : std::string("-");
    // The catalogue's path goes along so that writeOutput can refuse to save the CSV over it.
    return cli::writeOutput(output, path, [&](FILE* file) { return writeCsv(file, catalog, format); });
}

// The inputs are read and checked before writeOutput is called, so each early return leaves OUT as
// it was.
int runImportCsv(const cli::Arguments& call) {
    const std::string output = call.value("o");
    if (output.empty())
        return cli::wrongCall("no output file given (-o OUT)");
    const std::string& csvPath = call.files()[0];
    CCatalog catalog;
    const std::string into = call.value("into");
    // Without --into the import starts from an empty catalogue.
    if (!into.empty()) {
        if (const int rc = cli::loadWhole(into, catalog); rc != kExitOk)
            return rc;
    }
    std::string bytes;
    int error = 0;
    if (!readCsvFile(csvPath.c_str(), bytes, error))
        return cli::fail(csvPath, "cannot be read (" + cli::reasonText(error) + ")");
    // The check has to stand here: writeOutput gets an empty catalogue path below and is told
    // nothing of the CSV file.
    if (sameFile(output, csvPath))
        return cli::fail(output, "is the CSV file itself; it is not overwritten");
    const std::unique_ptr<CsvImport> import = readCsv(bytes, catalog);
    // The file's text is let go once it is parsed. The import is still used below, so it must not
    // point into these bytes.
    bytes = std::string();
    if (!import->readable)
        return cli::fail(csvPath, import->problem + "; " + cli::targetName(output) + " not written");
    // The summary goes to stderr because standard output may be carrying the catalogue itself ("-o
    // -").
    std::fprintf(stderr, "%s\n", csvImportSummary(*import, false).c_str());
    applyCsvImport(*import, catalog);
    // OUT may be the catalogue it went into: the save replaces it whole or not at all.
    return cli::writeOutput(output, std::string(), [&](FILE* file) { return catalog.writeBinary(file); });
}

int runStats(const cli::Arguments& call) {
    const std::string& path = call.files()[0];
    CCatalog catalog;
    if (const int rc = cli::loadWhole(path, catalog); rc != kExitOk)
        return rc;
    std::string text;
    for (const std::string& line : statsLines(catalogStats(catalog), false))
        text += line + "\n";
    // A failed write is left for finishStandardOutput to report, and its status becomes the
    // command's.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return cli::finishStandardOutput();
}

const char kOutputSummary[] = "write to OUT; \"-\" is standard output";

// The names must stay the same strings runExportCsv passes to isSet and value; a null value name
// makes cp1250 a plain flag.
const CommandOption kExportCsvOptions[] = {
    {"o", "OUT", kOutputSummary},
    {"sep", "SEP", "the separator: ';' (the default), ',' or tab"},
    {"cp1250", nullptr, "code page 1250 instead of UTF-8 with a byte order mark"},
};

const CommandOption kImportCsvOptions[] = {
    {"o", "OUT", "save the catalogue to OUT; \"-\" is standard output"},
    {"into", "CATALOGUE", "add to the cassettes of CATALOGUE, which is not changed, instead of none"},
};

} // namespace

// Exactly one file is required, which is what lets runExportCsv take files()[0] without looking at
// the size.
const Command kExportCsvCommand = {"export-csv",
                                   "FILE [-o OUT] [--sep ';'|','|tab] [--cp1250]",
                                   "the catalogue as CSV for a spreadsheet, to OUT or stdout",
                                   1,
                                   1,
                                   runExportCsv,
                                   kExportCsvOptions};
const Command kImportCsvCommand = {"import-csv",
                                   "CSV -o OUT [--into CATALOGUE]",
                                   "a spreadsheet's CSV into a catalogue saved to OUT",
                                   1,
                                   1,
                                   runImportCsv,
                                   kImportCsvOptions};
const Command kStatsCommand = {
    "stats", "FILE", "the overview: counts, time recorded and free, genres, titles on several tapes",
    1,       1,      runStats};
