// ralo-cli itself: the three output commands reach the program through its command table.
#include "model/catalog.h"
#include "output/export.h"
#include "settings/exportformat.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// exitCode stays -1 when the shell could not be started or did not end by a normal exit, so it can
// never be mistaken for a status of the program.
struct Result {
    int exitCode;
    std::string out;
};

// Reads until the pipe is closed and only then calls pclose, which waits for the shell. Waiting
// first could hang: a child with more output than the pipe holds would block on its write.
Result runShell(const std::string& command) {
    Result result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Runs ralo-cli in an empty folder (so no ralo.ini is found) and takes its stdout, and stderr if asked.
Result runCli(const TempDir& dir, const std::string& arguments, bool withStderr = false) {
    // The folder change happens inside the shell, so the test process keeps its own. With && a
    // failed cd gives a non-zero exit code and ralo-cli is not started.
    return runShell("cd '" + dir.path() + "' && '" RALO_CLI_PATH "' " + arguments +
                    (withStderr ? " 2>&1" : " 2>/dev/null"));
}

std::string samplePath() {
    const char* source = std::getenv("RALO_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/resources/sample.rlo";
}

// The expected text is built in this process from the same sample, film by film in list order,
// with a default ExportFormat. That matches ralo-cli as long as it finds no ralo.ini.
TEST(RaloCli, ExportPrintsWhatTheProgramExports) {
    TempDir dir;
    CCatalog sample;
    sample.fileName.assign(samplePath().c_str());
    ASSERT_TRUE(sample.open());
    std::vector<FilmRow> rows;
    for (auto* c = sample.cassettes.first; c != nullptr; c = c->nextNode)
        for (auto* f = c->item->films.first; f != nullptr; f = f->nextNode)
            rows.push_back({f->item, c->item});
    // Without rows, two empty exports could be equal and the comparison below would prove nothing.
    ASSERT_FALSE(rows.empty());

    const Result result = runCli(dir, "export '" + samplePath() + "'");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, exportText(rows, ExportFormat()));
}

TEST(RaloCli, PrintoutsAreWrittenAndErrorsGiveTheirExitCodes) {
    TempDir dir;
    for (const char* command : {"print-list", "print-labels"}) {
        SCOPED_TRACE(command);
        const std::string pdf = dir.file(std::string(command) + ".pdf");
        EXPECT_EQ(runCli(dir, std::string(command) + " '" + samplePath() + "' -o '" + pdf + "'").exitCode, 0);
        const std::vector<unsigned char> bytes = readBytes(pdf);
        // Has to be an ASSERT: the next line takes four bytes from the start and needs them to be
        // there.
        ASSERT_GT(bytes.size(), 4u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "%PDF");
        EXPECT_EQ(runCli(dir, std::string(command) + " '" + dir.file("none.rlo") + "' -o x.pdf").exitCode, 1);
        // The usage text goes to stderr, hence the merged streams; status 2 is a wrong call, where
        // the missing file above gives 1.
        const Result wrong = runCli(dir, std::string(command) + " '" + samplePath() + "'", true); // no -o
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_NE(wrong.out.find(std::string("usage: ralo-cli ") + command), std::string::npos) << wrong.out;
    }
    EXPECT_FALSE(fileExists(dir.file("ralo.ini")));
}

// A pipe has no position: what was written says whether the printout is there. popen's pipe is the
// standard output here.
TEST(RaloCli, PrintoutsIntoAPipeSucceedAndAFullDeviceSaysSo) {
    TempDir dir;
    for (const char* command : {"print-list", "print-labels"}) {
        SCOPED_TRACE(command);
        // stderr is merged into the same pipe, so a message printed before or after the PDF would
        // break the checks on its first five and last ten bytes.
        const Result piped =
            runCli(dir, std::string(command) + " '" + samplePath() + "' -o /dev/stdout", true);
        EXPECT_EQ(piped.exitCode, 0) << piped.out.substr(piped.out.size() > 300 ? piped.out.size() - 300 : 0);
        ASSERT_GT(piped.out.size(), 1000u);
        EXPECT_EQ(piped.out.substr(0, 5), "%PDF-");
        EXPECT_NE(piped.out.find("%%EOF", piped.out.size() - 10), std::string::npos) << "the whole PDF";
        EXPECT_EQ(piped.out.find("nothing to print"), std::string::npos);

        // /dev/full can be opened but refuses each write with ENOSPC, so the failure comes while
        // writing and its system message has to reach the user.
        const Result full = runCli(dir, std::string(command) + " '" + samplePath() + "' -o /dev/full", true);
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_NE(full.out.find("No space left on device"), std::string::npos) << full.out;
    }
}

// On a terminal the printouts show which page they are at: ralo-cli runs under script(1), which gives it a
// pseudo-terminal and copies what it writes there.
TEST(RaloCli, PrintoutsShowTheirProgressOnATerminal) {
    if (std::system("script --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "script(1) from util-linux is not installed";
    TempDir dir;
    for (const char* command : {"print-list", "print-labels"}) {
        SCOPED_TRACE(command);
        const std::string pdf = dir.file(std::string(command) + ".pdf");
        const std::string inner =
            "'" RALO_CLI_PATH "' " + std::string(command) + " '" + samplePath() + "' -o '" + pdf + "'";
        // With -e script returns the exit code of the command it ran, which the check below relies
        // on; -q drops its own messages and /dev/null takes the typescript. The single-quoted
        // paths sit inside the double quotes of -c.
        const Result result = runShell("cd '" + dir.path() + "' && script -qec \"" + inner + "\" /dev/null");
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_NE(result.out.find("page 1 of "), std::string::npos) << result.out;
        EXPECT_TRUE(fileExists(pdf));
    }
}

} // namespace
