#pragma once

#include <string>
#include <vector>

// A ralo-cli command: args are the words after the command's name; the result is the exit status.
using CommandFunction = int (*)(const std::vector<std::string>& args);

struct Command {
    const char* name;
    const char* arguments; // for the usage line, e.g. "IN OUT"
    const char* summary;
    int minArgs;
    int maxArgs; // -1: no upper limit; the command checks the rest itself
    CommandFunction run;
    // False: the command takes no options; main refuses any ("--" ends them) and hands over the rest.
    // True: the command gets its words as they were given and reads its options itself.
    bool ownOptions = false;
};

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1; // a file is missing, unreadable or damaged, or could not be written
inline constexpr int kExitUsage = 2; // a wrong call; main prints the usage

// dump FILE: every cassette and its films, one line each, UTF-8, tab-separated (see cli/README.md).
int runDump(const std::vector<std::string>& args);
// convert IN OUT: reads either form of IN and saves the binary form to OUT.
int runConvert(const std::vector<std::string>& args);
