#pragma once

#include <span>
#include <string>
#include <vector>

namespace cli {
class Arguments;
}

// One option of a command. A one-letter name is given as -o, a longer one as --name; an option with a
// value takes it as "--name VALUE", "--name=VALUE" or "-oVALUE".
struct CommandOption {
    const char* name;
    const char* valueName; // nullptr: a flag without a value
    const char* summary;
};

// A ralo-cli command gets its parsed call (the file names and the options given) and returns the exit
// status.
using CommandFunction = int (*)(const cli::Arguments& call);

// A command is one of these, defined beside its function and listed in main.cpp's kCommands. Its options
// are a table of its own; cli::runCommand builds one QCommandLineParser from them, so "--" ends the
// options, --help prints the command's help and every wrong call gets the same message and status:
//
//     const CommandOption kFindOptions[] = {{"genre", "NAME", "only films of this genre"}};
//     const Command kFindCommand = {"find", "FILE TEXT [--genre NAME]", "films whose title holds TEXT",
//                                   2, 2, runFind, kFindOptions};
//
// runFind then reads call.files() and call.value("genre").
struct Command {
    const char* name;
    const char* arguments; // for the usage line, e.g. "IN OUT" or "FILE [-o OUT]"
    const char* summary;
    int minArgs; // the number of file names (or other words) besides the options
    int maxArgs; // -1: no upper limit
    CommandFunction run;
    std::span<const CommandOption> options = {};
};

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1; // a file is missing, unreadable or damaged, or could not be written
inline constexpr int kExitUsage = 2; // a wrong call; the command's usage line follows the message

// dump FILE: every cassette and its films, one line each, UTF-8, tab-separated (see cli/README.md).
extern const Command kDumpCommand;
// convert IN OUT: reads either form of IN and saves the binary form to OUT.
extern const Command kConvertCommand;

// export-csv FILE [-o OUT] [--sep ';'|','|tab] [--cp1250]: the catalogue as CSV for a spreadsheet.
extern const Command kExportCsvCommand;
// import-csv CSV -o OUT [--into CATALOGUE]: a CSV file's cassettes and films, saved to OUT.
extern const Command kImportCsvCommand;
// stats FILE: the overview of the catalogue.
extern const Command kStatsCommand;
// find FILE WORDS...: the films the window's filter shows for the words, one line each (see cli/README.md).
extern const Command kFindCommand;
// room FILE LENGTH [--lp]: the cassettes with room for a recording of that length, best fit first.
extern const Command kRoomCommand;
