/*
 * The shared ground of the command-line tool: it turns a command's words into checked arguments,
 * runs the command, and gives all commands the same way to load, write, report and escape text.
 * runCommand drives Qt's parser from the command's own option table and calls the command only
 * when options and file count fit. Problems go to stderr, and the helpers return the exit status
 * to pass on. File names travel as raw bytes through Latin-1 strings.
 */
#include "cli/clicommon.h"

#include "cli/commands.h"
#include "model/fileio.h"
#include "model/safefile.h"
#include "platform/cp1250.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace cli {

bool Arguments::isSet(std::string_view option) const {
    for (const auto& [name, value] : options)
        if (name == option)
            return true;
    return false;
}

// A flag and an option that was not given both yield an empty text; isSet tells them apart.
std::string Arguments::value(std::string_view option) const {
    for (const auto& [name, value] : options)
        if (name == option)
            return value;
    return {};
}

namespace {

// Arguments are bytes (file names need not be UTF-8): Latin-1 carries every byte through QString
// unchanged, and option names are ASCII.
QString fromBytes(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// Undoes fromBytes; only characters up to U+00FF survive, which covers whatever fromBytes made.
std::string toBytes(const QString& text) {
    return text.toLatin1().toStdString();
}

// One-letter names get one dash, longer ones two: "o" with the value name "OUT" gives "-o OUT",
// "all" without one gives "--all".
std::string optionCall(const CommandOption& option) {
    std::string call = (std::strlen(option.name) == 1 ? "-" : "--") + std::string(option.name);
    if (option.valueName != nullptr)
        call += std::string(" ") + option.valueName;
    return call;
}

std::string optionName(const CommandOption& option) {
    return (std::strlen(option.name) == 1 ? "-" : "--") + std::string(option.name);
}

void printCommandUsage(FILE* to, const Command& command) {
    std::fprintf(to, "usage: ralo-cli %s %s\n", command.name, command.arguments);
}

void printCommandHelp(FILE* to, const Command& command) {
    printCommandUsage(to, command);
    std::fprintf(to, "%s\n\noptions:\n", command.summary);
    for (const CommandOption& option : command.options)
        printHelpEntry(to, optionCall(option), option.summary);
    printHelpEntry(to, "-h, --help", "show this help and exit");
    std::fprintf(to, "\n\"--\" ends the options, for a file name that begins with \"-\".\n");
}

int usageError(const Command& command, const std::string& problem) {
    wrongCall(problem);
    printCommandUsage(stderr, command);
    return kExitUsage;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Compares the files and not the spelling, so "a.rlo" and "./a.rlo" are the same; a path that
    // cannot be examined counts as different.
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace

// Fits Qt's sentence behind the program's name: "Unknown option 'x'." becomes "unknown option
// 'x'".
std::string parserProblem(const QCommandLineParser& parser) {
    std::string text = printableName(toBytes(parser.errorText()));
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = char(text[0] - 'A' + 'a');
    return text;
}

int runCommand(const Command& command, const std::vector<std::string>& words) {
    QCommandLineParser parser;
    // "-x.rlo" is one unknown option, not the five letters x . r l o.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    // Kept in the order of command.options, so that index i means the same option in both.
    std::vector<QCommandLineOption> declared;
    for (const CommandOption& option : command.options) {
        QCommandLineOption qtOption(QString::fromLatin1(option.name));
        if (option.valueName != nullptr)
            qtOption.setValueName(QString::fromLatin1(option.valueName));
        parser.addOption(qtOption);
        declared.push_back(qtOption);
    }
    // The parser skips the first word as the program's name.
    QStringList list = {QStringLiteral("ralo-cli")};
    for (const std::string& word : words)
        list << fromBytes(word);
    // parse, unlike process, returns on an error, so the message and exit status stay the tool's
    // own.
    if (!parser.parse(list))
        return usageError(command, parserProblem(parser));
    // Asked before the arguments are counted, so help works without any file name.
    if (parser.isSet(help)) {
        printCommandHelp(stdout, command);
        return kExitOk;
    }

    Arguments call;
    for (size_t i = 0; i < declared.size(); ++i) {
        const CommandOption& option = command.options[i];
        if (!parser.isSet(declared[i]))
            continue;
        if (option.valueName == nullptr) {
            call.set(option.name, {});
            continue;
        }
        // One entry for each time the option was given; a second one is refused, not silently
        // preferred.
        const QStringList values = parser.values(declared[i]);
        if (values.size() > 1)
            return usageError(command, optionName(option) + " given twice");
        // "--name=" counts as set but carries no value.
        if (values.first().isEmpty())
            return usageError(command, optionName(option) + " needs a value");
        call.set(option.name, toBytes(values.first()));
    }
    for (const QString& word : parser.positionalArguments()) {
        if (word.isEmpty())
            return usageError(command, "empty file name");
        call.addFile(toBytes(word));
    }
    const int count = int(call.files().size());
    if (count < command.minArgs)
        return usageError(command, "too few arguments");
    // A negative maxArgs means no upper limit.
    if (command.maxArgs >= 0 && count > command.maxArgs)
        return usageError(command, "too many arguments");

    const int status = command.run(call);
    // A command may itself find the call wrong; it states the problem and returns kExitUsage, and
    // the usage line is added here.
    if (status == kExitUsage)
        printCommandUsage(stderr, command);
    return status;
}

int wrongCall(const std::string& problem) {
    std::fprintf(stderr, "ralo-cli: %s\n", problem.c_str());
    return kExitUsage;
}

std::string targetName(const std::string& target) {
    return target == "-" ? "stdout" : printableName(target);
}

// Sends write's output to stdout for "-", otherwise through saveFile to the named file, unless
// that is the catalogue at catalogPath.
int writeOutput(const std::string& target, const std::string& catalogPath,
                const std::function<bool(FILE*)>& write) {
    if (target == "-") {
        if (!write(stdout))
            return fail(targetName(target), "cannot be written (" + reasonText(errno) + ")");
        return finishStandardOutput();
    }
    if (sameFile(target, catalogPath))
        return fail(target, "is the catalogue itself; it is not overwritten");
    if (const SaveResult saved = saveFile(target.c_str(), write); !saved.ok)
        return fail(target, "cannot be written (" + reasonText(saved.error) + ")");
    return kExitOk;
}

int finishStandardOutput() {
    // The flush brings out errors of text still buffered; ferror remembers those of earlier
    // writes.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return fail(targetName("-"), "cannot be written (" + reasonText(errno) + ")");
    return kExitOk;
}

void printHelpEntry(FILE* to, const std::string& call, const char* summary) {
    constexpr int kColumn = 26;
    // "-h, --help" has 10 characters and is padded to 24 after the indent of two; a call too long
    // for that gets its own line, with the summary below at the same column.
    if (call.size() + 2 <= size_t(kColumn))
        std::fprintf(to, "  %-*s%s\n", kColumn - 2, call.c_str(), summary);
    else
        std::fprintf(to, "  %s\n%*s%s\n", call.c_str(), kColumn, "", summary);
}

// Returns the error status, so a caller can report and leave in one statement.
int fail(const std::string& file, const std::string& problem) {
    std::fprintf(stderr, "ralo-cli: %s: %s\n", printableName(file).c_str(), problem.c_str());
    return kExitError;
}

std::string reasonText(int error) {
    // This is the program's own code, so strerror would have no fitting text for it.
    if (error == kErrorNotRegularFile)
        return "not a regular file";
    // With 0 strerror would speak of success, so an unknown cause is given as an input/output
    // error.
    return std::strerror(error != 0 ? error : EIO);
}

std::string describeLoad(const LoadResult& loaded) {
    std::string text = describeLoadStatus(loaded.status);
    // Without the test for 0, reasonText would name an input/output error nobody reported.
    if (loaded.status == LoadStatus::Unreadable && loaded.error != 0)
        text += " (" + reasonText(loaded.error) + ")";
    return text;
}

LoadResult openCatalog(const std::string& path, CCatalog& catalog) {
    // load takes no path, so the name has to be in the catalogue first.
    catalog.fileName.assign(path.c_str());
    return catalog.load();
}

// After false the catalogue still holds whatever load put there, which dump goes on to list.
bool openAndReport(const std::string& path, CCatalog& catalog) {
    const LoadResult loaded = openCatalog(path, catalog);
    if (loaded.status != LoadStatus::Ok)
        fail(path, describeLoad(loaded));
    return loaded.status == LoadStatus::Ok;
}

// For callers that stop at an incomplete load: the result is an exit status, not a bool.
int loadWhole(const std::string& path, CCatalog& catalog) {
    const LoadResult loaded = openCatalog(path, catalog);
    return loaded.status == LoadStatus::Ok ? kExitOk : fail(path, describeLoad(loaded));
}

// Keeps a field within its column and line: a tab inside a title comes out as a backslash and "t".
// Going byte by byte is sound, since UTF-8 uses no ASCII byte inside a longer character.
std::string fieldText(const char* cp1250) {
    const QByteArray utf8 = fromCp1250(cp1250).toUtf8();
    std::string out;
    out.reserve(size_t(utf8.size()));
    for (const char c : utf8) {
        switch (c) {
        // Doubled, so that a backslash in the text cannot be taken for the start of an escape.
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace cli
