// ralo-cli: the catalogue without a window, for people at a terminal and for scripts.
#include "cli/clicommon.h"
#include "cli/commands.h"
#include "cli/outputcommands.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

// Every command of ralo-cli, in the order of the help; a new one is one line here (see commands.h).
const Command* const kCommands[] = {
    &kDumpCommand,      &kConvertCommand,   &kExportCommand, &kPrintListCommand, &kPrintLabelsCommand,
    &kExportCsvCommand, &kImportCsvCommand, &kStatsCommand,  &kFindCommand,      &kRoomCommand,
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

void printUsage(FILE* to) {
    std::fprintf(to, "usage: ralo-cli COMMAND ARGUMENTS\n       ralo-cli --help | --version\n\ncommands:\n");
    for (const Command* c : kCommands)
        cli::printHelpEntry(to, std::string(c->name) + " " + c->arguments, c->summary);
    std::fprintf(to, "\noptions:\n");
    for (const GlobalOption& o : kGlobalOptions)
        cli::printHelpEntry(to, o.names, o.summary);
    std::fprintf(to, "\n\"--\" ends the options, for a file name that begins with \"-\"; \"-o -\" writes to\n"
                     "standard output. \"ralo-cli COMMAND --help\" shows the options of a command.\n"
                     "Exit status: 0 done, 1 a file problem (reported on stderr), 2 a wrong call.\n");
}

int wrongCall(const std::string& problem) {
    cli::wrongCall(problem);
    printUsage(stderr);
    return kExitUsage;
}

// Arguments are bytes; Latin-1 carries every byte through QString unchanged.
QString fromBytes(const char* bytes) {
    return QString::fromLatin1(bytes);
}

std::string toBytes(const QString& text) {
    return text.toLatin1().toStdString();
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
        return wrongCall(cli::parserProblem(parser));
    if ((parser.isSet(help) || parser.isSet(version)) && !parser.positionalArguments().isEmpty())
        return wrongCall(std::string(parser.isSet(help) ? "--help" : "--version") + " stands alone");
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
        return wrongCall("no command given");
    const std::string name = toBytes(positional.first());
    if (name == "help") {
        printUsage(stdout);
        return kExitOk;
    }
    std::vector<std::string> words;
    for (qsizetype i = 1; i < positional.size(); ++i)
        words.push_back(toBytes(positional[i]));
    for (const Command* command : kCommands) {
        if (name != command->name)
            continue;
        // A catalogue, CSV or settings file too big for memory is a message, not an abort.
        try {
            return cli::runCommand(*command, words);
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "ralo-cli: out of memory\n");
            return kExitError;
        }
    }
    return wrongCall("unknown command: " + cli::printableName(name));
}
