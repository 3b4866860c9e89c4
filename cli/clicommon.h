#pragma once

#include "cli/commands.h"
#include "model/catalog.h"
#include "model/printablename.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QCommandLineParser;

namespace cli {

// A command's call as its options parser read it.
class Arguments {
public:
    // The words that are no options, in their order ("--" taken out).
    const std::vector<std::string>& files() const { return words; }
    // Whether the option (its name without dashes) was given.
    bool isSet(std::string_view option) const;
    // The option's value; empty when it was not given (an empty value is refused by the parser).
    std::string value(std::string_view option) const;

    void addFile(std::string word) { words.push_back(std::move(word)); }
    void set(std::string option, std::string value) {
        options.emplace_back(std::move(option), std::move(value));
    }

private:
    std::vector<std::string> words;
    std::vector<std::pair<std::string, std::string>> options;
};

// Runs command on the words after its name: parses them with the command's options, answers --help,
// checks the number of files (none of them empty), then calls it. A wrong call prints one line, "ralo-cli:
// problem", and the command's usage line on stderr, and gives kExitUsage.
int runCommand(const Command& command, const std::vector<std::string>& words);

// What the parser found wrong, in the form of the other messages ("unknown option 'x'").
std::string parserProblem(const QCommandLineParser& parser);

// "ralo-cli: problem" on stderr for a wrong call the command finds itself; returns kExitUsage, and
// runCommand adds the usage line.
int wrongCall(const std::string& problem);

// The one place a command's output is opened. "-" is standard output, written as it comes; any other name
// is saved through a temporary file (see cli/README.md), and never when it is the catalogue itself.
// write returns false with errno set when it fails. Returns the exit status, the error line printed.
int writeOutput(const std::string& target, const std::string& catalogPath,
                const std::function<bool(FILE*)>& write);

// One entry of a help text: the summary in a column of its own, on the next line when the call is longer.
void printHelpEntry(FILE* to, const std::string& call, const char* summary);

// Flushes standard output at a command's end; a failed write is reported as a file problem.
int finishStandardOutput();

// One line on stderr, "ralo-cli: FILE: problem", the file name made printable; returns kExitError.
int fail(const std::string& file, const std::string& problem);

using ::printableName;
// How a message names an output target: "stdout" for "-", otherwise the name made printable.
std::string targetName(const std::string& target);

// The system's reason for an errno value, or for kErrorNotRegularFile.
std::string reasonText(int error);

// What went wrong with a load, with the system's reason when there is one.
std::string describeLoad(const LoadResult& loaded);

// Loads path into catalog; only LoadStatus::Ok is the whole file (a missing or damaged one is not).
LoadResult openCatalog(const std::string& path, CCatalog& catalog);
// As dump reads: a file that did not load whole is reported first, and what it held is still used; true
// when it loaded whole.
bool openAndReport(const std::string& path, CCatalog& catalog);
// A catalogue that must load whole (a printout, export or import into half a damaged file would look
// complete): kExitOk, or the problem reported and kExitError.
int loadWhole(const std::string& path, CCatalog& catalog);

// A record text (code page 1250) as UTF-8, with backslash, TAB, LF and CR escaped so that a text never
// breaks a tab-separated line.
std::string fieldText(const char* cp1250);

} // namespace cli
