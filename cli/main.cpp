// ralo-cli: the catalogue without a window, for people at a terminal and for scripts.
#include "cli/commands.h"
#include "cli/outputcommands.h"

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
     "every film as the program exports it (code page 1250, CR LF) to OUT or stdout", 1, -1, runExport},
    {"print-list", "FILE -o OUT.pdf [--paper A4|Letter|A5|...] [--settings INI]",
     "print the film list of every film to a PDF file", 1, -1, runPrintList},
    {"print-labels", "FILE -o OUT.pdf [--paper A4|Letter|A5|...] [--settings INI]",
     "print a label for every cassette to a PDF file", 1, -1, runPrintLabels},
};

void printUsage(FILE* to) {
    std::fprintf(to, "usage: ralo-cli COMMAND ARGUMENTS\n\ncommands:\n");
    for (const Command& c : kCommands) {
        const std::string call = std::string(c.name) + " " + c.arguments;
        std::fprintf(to, "  %-24s %s\n", call.c_str(), c.summary);
    }
    std::fprintf(to, "\nExit status: 0 done, 1 a file problem (reported on stderr), 2 a wrong call.\n");
}

int wrongCall(const char* problem, const Command* command) {
    std::fprintf(stderr, "ralo-cli: %s\n", problem);
    if (command != nullptr)
        std::fprintf(stderr, "usage: ralo-cli %s %s\n", command->name, command->arguments);
    else
        printUsage(stderr);
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return wrongCall("no command given", nullptr);
    const std::string name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") {
        printUsage(stdout);
        return kExitOk;
    }
    for (const Command& command : kCommands) {
        if (name != command.name)
            continue;
        const std::vector<std::string> args(argv + 2, argv + argc);
        const int count = int(args.size());
        if (count < command.minArgs || (command.maxArgs >= 0 && count > command.maxArgs))
            return wrongCall(count < command.minArgs ? "too few arguments" : "too many arguments", &command);
        const int status = command.run(args);
        if (status == kExitUsage)
            std::fprintf(stderr, "usage: ralo-cli %s %s\n", command.name, command.arguments);
        return status;
    }
    return wrongCall(("unknown command: " + name).c_str(), nullptr);
}
