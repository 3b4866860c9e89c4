// ralo-cli: the catalogue without a window, for people at a terminal and for scripts.
#include "cli/clicommon.h"
#include "cli/commands.h"
#include "cli/outputcommands.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every command of ralo-cli; a new one is one line here and its function declared in a header.
const Command kCommands[] = {
    {"dump", "FILE", "list every cassette and its films (UTF-8, tab-separated)", 1, 1, runDump},
    {"convert", "IN OUT", "read IN in either form and save it to OUT in the binary form", 2, 2, runConvert},
    {"export", "FILE [-o OUT] [--utf8] [--settings INI]",
     "every film as the program exports it (code page 1250, CR LF) to OUT or stdout", 1, -1, runExport, true},
    {"print-list", "FILE -o OUT.pdf [--paper A4|Letter|A5|...] [--settings INI]",
     "print the film list of every film to a PDF file", 1, -1, runPrintList, true},
    {"print-labels", "FILE -o OUT.pdf [--paper A4|Letter|A5|...] [--settings INI]",
     "print a label for every cassette to a PDF file", 1, -1, runPrintLabels, true},
};

// The options of ralo-cli itself, before the command.
struct GlobalOption {
    const char* names;
    const char* summary;
};
const GlobalOption kGlobalOptions[] = {
    {"-h, --help", "show this help and exit"},
    {"--version", "show the version and exit"},
};

// One entry of the help: the summary in a column of its own, on the next line when the call is longer.
void printEntry(FILE* to, const std::string& call, const char* summary) {
    constexpr int kColumn = 26;
    if (call.size() + 2 <= size_t(kColumn))
        std::fprintf(to, "  %-*s%s\n", kColumn - 2, call.c_str(), summary);
    else
        std::fprintf(to, "  %s\n%*s%s\n", call.c_str(), kColumn, "", summary);
}

void printUsage(FILE* to) {
    std::fprintf(to, "usage: ralo-cli COMMAND ARGUMENTS\n       ralo-cli --help | --version\n\ncommands:\n");
    for (const Command& c : kCommands)
        printEntry(to, std::string(c.name) + " " + c.arguments, c.summary);
    std::fprintf(to, "\noptions:\n");
    for (const GlobalOption& o : kGlobalOptions)
        printEntry(to, o.names, o.summary);
    std::fprintf(to, "\n\"--\" ends the options, for a file name that begins with \"-\".\n"
                     "Exit status: 0 done, 1 a file problem (reported on stderr), 2 a wrong call.\n");
}

void printCommandUsage(FILE* to, const Command& command) {
    std::fprintf(to, "usage: ralo-cli %s %s\n", command.name, command.arguments);
}

int wrongCall(const std::string& problem, const Command* command) {
    std::fprintf(stderr, "ralo-cli: %s\n", problem.c_str());
    if (command != nullptr)
        printCommandUsage(stderr, *command);
    else
        printUsage(stderr);
    return kExitUsage;
}

// Arguments are bytes (file names need not be UTF-8): Latin-1 carries every byte through QString
// unchanged, and option names are ASCII.
QString fromBytes(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

std::string toBytes(const QString& text) {
    return text.toLatin1().toStdString();
}

std::string parserError(const QCommandLineParser& parser) {
    return cli::printableName(toBytes(parser.errorText()));
}

int runCommand(const Command& command, const std::vector<std::string>& words) {
    if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
        printCommandUsage(stdout, command);
        std::printf("%s\n", command.summary);
        return kExitOk;
    }
    std::vector<std::string> args = words;
    if (!command.ownOptions) {
        QCommandLineParser parser;
        QStringList list = {QStringLiteral("ralo-cli")};
        for (const std::string& word : words)
            list << fromBytes(word);
        if (!parser.parse(list))
            return wrongCall(parserError(parser), &command);
        args.clear();
        for (const QString& value : parser.positionalArguments())
            args.push_back(toBytes(value));
    }
    const int count = int(args.size());
    if (count < command.minArgs || (command.maxArgs >= 0 && count > command.maxArgs))
        return wrongCall(count < command.minArgs ? "too few arguments" : "too many arguments", &command);
    const int status = command.run(args);
    if (status == kExitUsage)
        printCommandUsage(stderr, command);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    QCommandLineParser parser;
    // Everything from the command on belongs to the command.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << fromBytes(argv[i]);
    if (!parser.parse(list))
        return wrongCall(parserError(parser), nullptr);
    if ((parser.isSet(help) || parser.isSet(version)) && !parser.positionalArguments().isEmpty())
        return wrongCall(std::string(parser.isSet(help) ? "--help" : "--version") + " stands alone", nullptr);
    if (parser.isSet(help)) {
        printUsage(stdout);
        return kExitOk;
    }
    if (parser.isSet(version)) {
        std::printf("ralo-cli %s\n", RALO_VERSION);
        return kExitOk;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return wrongCall("no command given", nullptr);
    const std::string name = toBytes(positional.first());
    if (name == "help") {
        printUsage(stdout);
        return kExitOk;
    }
    std::vector<std::string> words;
    for (qsizetype i = 1; i < positional.size(); ++i)
        words.push_back(toBytes(positional[i]));
    for (const Command& command : kCommands)
        if (name == command.name)
            return runCommand(command, words);
    return wrongCall("unknown command: " + cli::printableName(name), nullptr);
}
