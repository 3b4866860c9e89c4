/*
 * Starts ralo-cli as a child process and compares its exit status, its output bytes and the files
 * it leaves with fixed expectations. The fixture gives each test two temporary folders: the child
 * works in one, and its stdout and stderr are caught in the other, so the captures never count as
 * files the program made. A test announces the files it puts or expects in the working folder, and
 * the teardown fails on a name nobody announced. Inputs are the samples of the source tree or
 * small catalogues built byte by byte. Throughout, status 0 is success, 1 a file or output problem
 * and 2 a wrong call with a usage line.
 */
#include "tests/model/catalogbytes.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child gets
// the environment of the test.
extern char** environ;

namespace {

using Bytes = std::vector<unsigned char>;

// status is -1 when the child could not be started, its exit code after a normal exit, and 128
// plus the signal number when a signal ended it.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string readText(const std::string& path) {
    const Bytes b = readBytes(path);
    return std::string(b.begin(), b.end());
}

// An empty RALO_SOURCE_DIR counts as unset; both then give the folder fixed at build time.
std::string sourceFile(const std::string& relative) {
    const char* root = std::getenv("RALO_SOURCE_DIR");
    return std::string(root != nullptr && root[0] != 0 ? root : RALO_TEST_SOURCE_DIR) + "/" + relative;
}

// A full path, because posix_spawn, unlike posix_spawnp, does not search PATH.
const char* const kTimeout = "/usr/bin/timeout";

// Runs ralo-cli in its own working directory, with stdout and stderr caught in files there.
class Cli : public ::testing::Test {
protected:
    // With timeoutSeconds, ralo-cli is killed when it has not finished by then (exit 137).
    Result run(const std::vector<std::string>& args, const std::string& stdoutPath = {},
               int timeoutSeconds = 0) {
        // The runs of one test share the files "out" and "err", so a Result holds copies of their
        // text and stays valid after the next run.
        const std::string outPath = stdoutPath.empty() ? capture.file("out") : stdoutPath;
        const std::string errPath = capture.file("err");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Only the child changes its folder. Relative names in the arguments, such as "-x.rlo",
        // therefore mean files in work, while the test process stays where it was.
        posix_spawn_file_actions_addchdir_np(&actions, work.path().c_str());
        // O_TRUNC clears what an earlier run left; otherwise a shorter output would keep the tail
        // of a longer one.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> words = {RALO_CLI_PATH};
        // The time limit comes from wrapping the call in timeout. SIGKILL cannot be caught, and
        // signal 9 gives 128 + 9 = 137, which differs from the statuses 0, 1 and 2 the tests
        // expect.
        if (timeoutSeconds > 0)
            words = {kTimeout, "-s", "KILL", std::to_string(timeoutSeconds), RALO_CLI_PATH};
        words.insert(words.end(), args.begin(), args.end());
        // argv points into the strings of words, so words must be complete before this loop: a
        // later insert could move the strings and leave dangling pointers.
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        // The argument list must end with a null pointer, which is how the new program finds its
        // end.
        argv.push_back(nullptr);
        Result result;
        pid_t pid = 0;
        // The error number is the return value, not errno. If it is not 0, there is no child to
        // wait for and the Result keeps status -1.
        const int rc = posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0) << "cannot start " << RALO_CLI_PATH;
        if (rc != 0)
            return result;
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        // A stdout path chosen by the caller is not read back, so out stays empty. For /dev/full
        // this matters: reading it yields zero bytes without end.
        if (stdoutPath.empty())
            result.out = readText(outPath);
        result.err = readText(errPath);
        return result;
    }

    // Runs after each test body, also after a failed ASSERT. The settings file is checked on its
    // own first, so announcing "ralo.ini" does not excuse leaving one behind.
    void TearDown() override {
        // ralo-cli never writes the settings file, nor anything else it was not asked to.
        EXPECT_FALSE(fileExists(work.file("ralo.ini")));
        // Looks at the top level of the folder only; the names compared are plain file names
        // without a path.
        for (const auto& entry : std::filesystem::directory_iterator(work.path()))
            EXPECT_TRUE(allowed(entry.path().filename().string())) << entry.path();
    }

    bool allowed(const std::string& name) const {
        for (const std::string& n : created)
            if (n == name)
                return true;
        return false;
    }

    // Writes an input file and announces it in one step, returning its full path.
    std::string put(const std::string& name, const Bytes& bytes) {
        created.push_back(name);
        writeBytes(work.file(name), bytes);
        return work.file(name);
    }
    // Announces a name without creating the file, and nothing fails if it never appears. A path
    // taken from work.file() directly is not announced, so the teardown reports a file made there.
    std::string expect(const std::string& name) {
        created.push_back(name);
        return work.file(name);
    }

    TempDir work;    // the working directory of ralo-cli
    TempDir capture; // its stdout and stderr
    // Names allowed in work at the end. A name may be entered twice without harm, since it is only
    // searched for.
    std::vector<std::string> created;
};

// Counts newlines, so a last line without one is not counted. A check for 1 therefore also demands
// that the message ends its line.
int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// UTF-8 written as byte escapes. The literals are split where a letter from a to f follows, since
// a hex escape takes in every hex digit after it. A film in LP uses half its playing time: on tape
// 002, 85:10 and 121:30 take 103:20 of 240 minutes, and the 136:40 left are shown as 137.
const char* const kSampleDump =
    "001\t\xC4\x8C"
    "esk\xC3\xA1 klasika\t240 min\t24 min free\n"
    "\t00:00:00\t01:55:50\tPel\xC3\xAD\xC5\xA1ky\tKomedie\tSP\n"
    "\t01:56:00\t03:36:40\tObecn\xC3\xA1 \xC5\xA1kola\tKomedie\tSP\n"
    "002\tPoh\xC3\xA1"
    "dky\t240 min\t137 min free\n"
    "\t00:00:00\t01:25:10\tT\xC5\x99i o\xC5\x99\xC3\xAD\xC5\xA1ky pro Popelku\tFantasy\tLP\n"
    "\t01:25:30\t03:27:00\tS \xC4\x8D"
    "erty nejsou \xC5\xBE"
    "erty\tFantasy\tLP\n"
    "003\t\t180 min\t75 min free\n"
    "\t00:00:00\t01:45:00\tKolja\tKomedie\tSP\n"
    "005\tVesnice\t240 min\t44 min free\n"
    "\t00:00:00\t01:42:00\tVesni\xC4\x8Dko m\xC3\xA1 st\xC5\x99"
    "edisková\tKomedie\tSP\n"
    "\t01:42:30\t03:16:30\tMare\xC4\x8Dku, podejte mi pero!\tKomedie\tSP\n"
    "012\tAkce\t240 min\t50 min free\n"
    "\t00:00:00\t02:11:00\tSmrtonosn\xC3\xA1 past\tAk\xC4\x8Dn\xC3\xAD\tSP\n"
    "\t02:11:20\t04:09:20\tIndiana Jones a chr\xC3\xA1m zk\xC3\xA1zy\tDobrodru\xC5\xBEn\xC3\xBD\tLP\n";

// One expected text for the binary and the text sample: the form of the input must not show in the
// output.
TEST_F(Cli, DumpsTheSampleInBothForms) {
    for (const char* file : {"resources/sample.rlo", "resources/sample-text.rlo"}) {
        const Result r = run({"dump", sourceFile(file)});
        EXPECT_EQ(r.status, 0) << file;
        EXPECT_EQ(r.out, kSampleDump) << file;
        EXPECT_EQ(r.err, "") << file;
    }
}

TEST_F(Cli, DumpEscapesSeparatorsAndShowsEveryByte) {
    // cassette() takes the number, label, minutes and film count, and film() the title, start and
    // end in seconds, 1 for SP or 0 for LP, and the genre. The counts must match the calls that
    // follow, or the file would be damaged.
    const std::string path = put("odd.rlo", CatalogBytes()
                                                .magic()
                                                .i32(3)
                                                .cassette(7, "a\tb\\c", 60, 2)
                                                .film("line\r\nbreak", 0, 7200, 1, "\x81\x8A")
                                                .film("", -5, 59, 0, "")
                                                .cassette(1000, "", 0, 0)
                                                .cassette(-3, "x", 240, 0)
                                                .bytes);
    const Result r = run({"dump", path});
    EXPECT_EQ(r.status, 0);
    // Separators inside a text become \t, \r, \n and \\, so a line still splits at its real tabs.
    // Odd numbers are shown, not refused: 60 minutes less 120 gives -60, and the start -5 gives
    // 00:00:-5. Byte 0x8A is a letter in code page 1250; 0x81 has none and comes out as U+0081.
    EXPECT_EQ(r.out, "007\ta\\tb\\\\c\t60 min\t-60 min free\n"
                     "\t00:00:00\t02:00:00\tline\\r\\nbreak\t\xC2\x81\xC5\xA0\tSP\n"
                     "\t00:00:-5\t00:00:59\t\t\tLP\n"
                     "1000\t\t0 min\t0 min free\n"
                     "-03\tx\t240 min\t240 min free\n");
}

TEST_F(Cli, ConvertWritesTheBinaryForm) {
    // The text sample converts to exactly the binary sample.
    const std::string out = expect("converted.rlo");
    Result r = run({"convert", sourceFile("resources/sample-text.rlo"), out});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readBytes(out), readBytes(sourceFile("resources/sample.rlo")));

    // The text form with CRLF line ends: a count, a cassette, its film count and its film. 0:10:00
    // must become 600 seconds, 90m 5400 and LP 0 in the bytes compared below.
    const std::string text = put("old.rlo", [] {
        const std::string t = "1\r\n4\tFilmy\t180\r\n1\r\n0:10:00\tKolja\t90m\tKomedie\tLP\r\n\r\n";
        return Bytes(t.begin(), t.end());
    }());
    const std::string binary = expect("new.rlo");
    r = run({"convert", text, binary});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readBytes(binary), CatalogBytes()
                                     .magic()
                                     .i32(1)
                                     .cassette(4, "Filmy", 180, 1)
                                     .film("Kolja", 600, 5400, 0, "Komedie")
                                     .bytes);

    // Converting the binary form again changes no byte, even in place.
    const Bytes before = readBytes(binary);
    // Input and output are the same file, so this fails if the output is emptied before the input
    // has been read.
    r = run({"convert", binary, binary});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readBytes(binary), before);
}

TEST_F(Cli, MissingAndDamagedFilesAreReported) {
    // Not announced on purpose: if dump created the file it was asked to read, the teardown would
    // report it.
    const std::string missing = work.file("missing.rlo");
    Result r = run({"dump", missing});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ralo-cli: " + missing + ": file does not exist\n");

    Bytes sample = readBytes(sourceFile("resources/sample.rlo"));
    ASSERT_GT(sample.size(), 100u);
    sample.resize(100); // inside the second cassette's label
    const std::string damaged = put("damaged.rlo", sample);
    r = run({"dump", damaged});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lineCount(r.err), 1);
    EXPECT_NE(r.err.find(damaged), std::string::npos);
    EXPECT_NE(r.err.find("damaged"), std::string::npos);
    // rfind with position 0 tests for a prefix. The expected part ends before the first "002",
    // which is the whole first cassette with its films.
    EXPECT_EQ(r.out.rfind(std::string(kSampleDump).substr(0, std::string(kSampleDump).find("002")), 0), 0u)
        << "what could be read is still printed";

    // A folder exists but is no readable catalogue, so the message must differ from the one for a
    // missing file.
    r = run({"dump", work.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot be read"), std::string::npos);
}

TEST_F(Cli, ConvertWritesNothingFromABadInput) {
    Bytes sample = readBytes(sourceFile("resources/sample.rlo"));
    // Three bytes off the end leave nearly the whole catalogue readable. dump would print that
    // part, but convert must not pass off a partial catalogue as a converted one.
    sample.resize(sample.size() - 3);
    const std::string damaged = put("damaged.rlo", sample);
    const std::string out = work.file("out.rlo");
    Result r = run({"convert", damaged, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lineCount(r.err), 1);
    EXPECT_NE(r.err.find(damaged), std::string::npos);
    EXPECT_FALSE(fileExists(out));

    const Bytes precious = {'k', 'e', 'e', 'p'};
    // The output already exists and the input does not. Its content survives only if the input is
    // read before the output is touched.
    const std::string existing = put("existing.rlo", precious);
    r = run({"convert", work.file("missing.rlo"), existing});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("does not exist"), std::string::npos);
    EXPECT_EQ(readBytes(existing), precious);

    // Here the input is good and the output cannot be created, so the error has to name the output
    // path.
    const std::string nowhere = work.file("no-folder/out.rlo");
    r = run({"convert", sourceFile("resources/sample.rlo"), nowhere});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(nowhere), std::string::npos);
}

TEST_F(Cli, WrongCallsPrintUsageAndExitTwo) {
    const std::string sample = sourceFile("resources/sample.rlo");
    // Missing, surplus and empty words, unknown options, and a "--" with nothing after it. "a" and
    // "out.rlo" are not announced, so a call that wrote a file before noticing its mistake fails
    // in the teardown.
    const std::vector<std::vector<std::string>> calls = {
        {},
        {"frobnicate"},
        {"dump"},
        {"dump", sample, sample},
        {"convert", sample},
        {"convert"},
        {"convert", sample, "a", "b"},
        {"dump", ""},
        {"convert", sample, ""},
        {"--frobnicate"},
        {"--version", "dump"},
        {"dump", "-x", sample},
        {"dump", "--utf8", sample},
        {"convert", "--force", sample, "out.rlo"},
        {"dump", "--"},
    };
    for (const auto& call : calls) {
        const Result r = run(call);
        std::string shown;
        for (const auto& w : call)
            shown += w + " ";
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_NE(r.err.find("usage: ralo-cli"), std::string::npos) << shown;
        // The usage text of a wrong call belongs on stderr; a script reading stdout must get
        // nothing.
        EXPECT_EQ(r.out, "") << shown;
    }
    const Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("dump FILE"), std::string::npos);
    EXPECT_NE(help.out.find("convert IN OUT"), std::string::npos);
}

TEST_F(Cli, DumpAndConvertReportAStandardOutputThatCannotBeWritten) {
    if (!fileExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const std::string sample = sourceFile("resources/sample.rlo");
    // The dump text and the binary form are separate kinds of output, so both are tried. Output
    // held in a buffer may fail only when it is flushed, and that failure has to reach the exit
    // status too.
    for (const std::vector<std::string>& call :
         {std::vector<std::string>{"dump", sample}, std::vector<std::string>{"convert", sample, "-"}}) {
        SCOPED_TRACE(call[0]);
        const Result r = run(call, "/dev/full");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("ralo-cli: stdout: cannot be written", 0), 0u) << r.err;
    }
}

TEST_F(Cli, HelpAndVersion) {
    for (const char* option : {"--help", "-h", "help"}) {
        const Result r = run({option});
        EXPECT_EQ(r.status, 0) << option;
        EXPECT_EQ(r.err, "") << option;
        EXPECT_NE(r.out.find("usage: ralo-cli COMMAND"), std::string::npos) << option;
        EXPECT_NE(r.out.find("--version"), std::string::npos) << option;
    }
    // Every summary of the help starts in the same column.
    const Result help = run({"--help"});
    // 0 means not set yet: the first summary fixes the column and the others are compared with it.
    size_t column = 0;
    for (const char* summary : {"list every cassette", "read IN in either form", "every film as the program",
                                "print the film list", "show this help"}) {
        const size_t at = help.out.find(summary);
        ASSERT_NE(at, std::string::npos) << summary;
        // On the first line rfind finds nothing and returns npos; adding 1 wraps to 0, the right
        // start of that line.
        const size_t lineStart = help.out.rfind('\n', at) + 1;
        if (column == 0)
            column = at - lineStart;
        EXPECT_EQ(at - lineStart, column) << summary;
    }

    const Result version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("ralo-cli ") + RALO_PROJECT_VERSION + "\n");
    EXPECT_EQ(version.err, "");

    // After a command, --help describes that command and exits 0, although the file it otherwise
    // needs is missing.
    const Result dumpHelp = run({"dump", "--help"});
    EXPECT_EQ(dumpHelp.status, 0);
    EXPECT_EQ(dumpHelp.out.rfind("usage: ralo-cli dump FILE\n", 0), 0u) << dumpHelp.out;
}

TEST_F(Cli, DoubleDashEndsTheOptionsForANameWithADash) {
    const std::string sample = sourceFile("resources/sample.rlo");
    // Passed to ralo-cli as the bare name "-x.rlo", which is found because the child runs in work.
    // A full path would start with a slash and test nothing about dashes.
    put("-x.rlo", readBytes(sample));
    const Result r = run({"dump", "--", "-x.rlo"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kSampleDump);
    expect("-y.rlo");
    EXPECT_EQ(run({"convert", "--", "-x.rlo", "-y.rlo"}).status, 0);
    EXPECT_EQ(readBytes(work.file("-y.rlo")), readBytes(sample));
}

// Every command reads its words with the same parser: "--" ends the options, "--name=value" is
// "--name value", "-o -" is standard output, and a wrong call is one line and the usage line with status 2.
// The fixture checks that no file named "-" is left behind.
TEST_F(Cli, EveryCommandParsesItsWordsAlike) {
    const std::string sample = sourceFile("resources/sample.rlo");
    put("-x.rlo", readBytes(sample));
    expect("-y.rlo");
    const std::string csv = expect("films.csv");
    // Made before the table runs, because the import-csv cases read this file.
    ASSERT_EQ(run({"export-csv", sample, "-o", csv}).status, 0);
    const std::string exportStart = "Pel\xED\x9Aky\t"; // code page 1250
    // For status 0 only outStart is used, and an empty one matches any output. For 1, problem is a
    // part of the single error line; for 2 it is the whole first line after "ralo-cli: ".
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string outStart; // for 0
        std::string problem;  // for 2: the first line of stderr
    };
    // One dash and two are read alike, and the name after them is taken whole: "-x.rlo" is the
    // unknown option 'x.rlo', not x with a value. After "--" even "-o" is a plain word, hence "too
    // many arguments". The missing files lie in work, since the check for status 1 expects that
    // path in the message.
    const Case cases[] = {
        // "--" ends the options
        {{"dump", "--", "-x.rlo"}, 0, "001\t", ""},
        {{"dump", "-x.rlo"}, 2, "", "unknown option 'x.rlo'"},
        {{"convert", "--", "-x.rlo", "-y.rlo"}, 0, "", ""},
        {{"export", "--", "-x.rlo"}, 0, exportStart, ""},
        {{"export", "-x.rlo"}, 2, "", "unknown option 'x.rlo'"},
        {{"print-list", "-o", "-", "--", "-x.rlo"}, 0, "%PDF-", ""},
        {{"print-labels", "-o", "-", "--", "-x.rlo"}, 0, "%PDF-", ""},
        {{"print-labels", "--", sample, "-o", "-"}, 2, "", "too many arguments"},
        // --name=value, and a value where none belongs
        {{"export", sample, "--settings=" + work.file("none.ini")},
         1,
         "",
         "none.ini: settings file cannot be read"},
        {{"print-list", sample, "-o", "-", "--settings=" + work.file("none.ini")},
         1,
         "",
         "none.ini: settings file cannot be read"},
        {{"print-labels", sample, "--paper=Napkin", "-o", "-"}, 2, "", "unknown paper size Napkin"},
        {{"print-labels", sample, "--paper=Letter", "--output=-"}, 2, "", "unknown option 'output'"},
        {{"export", sample, "--utf8=yes"}, 2, "", "unexpected value after '--utf8'"},
        {{"export", sample, "--settings="}, 2, "", "--settings needs a value"},
        {{"dump", "--bogus=1", sample}, 2, "", "unknown option 'bogus'"},
        {{"convert", sample, "--bogus=1", "out.rlo"}, 2, "", "unknown option 'bogus'"},
        // -o -
        {{"export", sample, "-o", "-"}, 0, exportStart, ""},
        {{"export", "-o=-", "--utf8", sample}, 0, "Pel\xC3\xAD\xC5\xA1ky\t", ""},
        {{"print-list", sample, "-o", "-"}, 0, "%PDF-", ""},
        {{"print-labels", sample, "-o", "-"}, 0, "%PDF-", ""},
        {{"print-list", sample, "-o", "-", "-o", "-"}, 2, "", "-o given twice"},
        {{"dump", sample, "-o", "-"}, 2, "", "unknown option 'o'"},
        // convert's OUT, a word of its own
        {{"convert", sample, "-"}, 0, "RALO03", ""},
        {{"convert", "--", "-x.rlo", "-"}, 0, "RALO03", ""},
        {{"convert", sample, "-o", "-"}, 2, "", "unknown option 'o'"},
        // The commands with files of their own, the same way.
        {{"export-csv", "--", "-x.rlo"}, 0, "\xEF\xBB\xBF\xC4\x8C\xC3\xADslo;", ""},
        {{"export-csv", sample, "--sep=,", "-o", "-"}, 0, "\xEF\xBB\xBF\xC4\x8C\xC3\xADslo,", ""},
        {{"export-csv", sample, "--cp1250=1"}, 2, "", "unexpected value after '--cp1250'"},
        {{"import-csv", csv, "-o", "-"}, 0, "RALO03", ""},
        {{"import-csv", csv, "-o", "-", "--into=" + work.file("none.rlo")},
         1,
         "",
         "none.rlo: file does not exist"},
        {{"import-csv", "-o", "-", "--", csv, csv}, 2, "", "too many arguments"},
        {{"stats", "--", "-x.rlo"}, 0, "Kazety: 5\n", ""},
        {{"stats", "--bogus=1", sample}, 2, "", "unknown option 'bogus'"},
        {{"find", "--", "-x.rlo", "Kolja"}, 0, "003\t", ""},
        {{"find", sample, "Kolja", "-o", "-"}, 2, "", "unknown option 'o'"},
        {{"room", "--", "-x.rlo", "90"}, 0, "002\t", ""},
        {{"room", sample, "90", "--lp=1"}, 2, "", "unexpected value after '--lp'"},
    };
    // Every command the help lists has its "--" case here, so a new one cannot be left out.
    const std::string help = run({"--help"}).out;
    // Finds the commands by their two-space indent. In "\n  dump FILE" the match is at the
    // newline, so at + 3 is the "d" and the name runs to the next space. A deeper indent gives an
    // empty name and an option starts with a dash; both are passed over.
    for (size_t at = help.find("\n  "); at != std::string::npos; at = help.find("\n  ", at + 1)) {
        const std::string name = help.substr(at + 3, help.find(' ', at + 3) - at - 3);
        if (name.empty() || name[0] < 'a' || name[0] > 'z')
            continue;
        // The command has to be the first word of a case that also contains "--", wherever it
        // stands.
        const bool covered = std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) {
            return c.args[0] == name && std::find(c.args.begin(), c.args.end(), "--") != c.args.end();
        });
        EXPECT_TRUE(covered) << "no \"--\" case for " << name;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out.substr(0, 40);
        } else if (c.status == 1) {
            // The file problem, one line naming the file.
            EXPECT_EQ(r.err.rfind("ralo-cli: " + work.path() + "/", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
            EXPECT_EQ(lineCount(r.err), 1) << r.err;
        } else {
            EXPECT_EQ(r.out, "");
            // Checks both lines in one prefix: the problem, then the usage of this very command,
            // not the general one.
            EXPECT_EQ(r.err.rfind("ralo-cli: " + c.problem + "\nusage: ralo-cli " + c.args[0] + " ", 0), 0u)
                << r.err;
            EXPECT_EQ(lineCount(r.err), 2) << r.err;
        }
    }
}

// "-o -" gives what "-o FILE" writes; "--name=value" means what "--name value" means.
TEST_F(Cli, DashAndEqualsGiveTheSameOutputAsTheirLongForms) {
    const std::string sample = sourceFile("resources/sample.rlo");
    const std::string file = expect("films.txt");
    ASSERT_EQ(run({"export", sample, "-o", file}).status, 0);
    EXPECT_EQ(run({"export", sample, "-o", "-"}).out, readText(file));
    // Two dashes before the one-letter name work as well as one.
    EXPECT_EQ(run({"export", sample, "--o=-"}).out, readText(file));

    // convert to "-": the binary form on standard output byte for byte, 0x00 bytes and all.
    for (const char* source : {"resources/sample.rlo", "resources/sample-text.rlo"}) {
        SCOPED_TRACE(source);
        // The same name in both rounds: the second conversion overwrites the first, so each
        // comparison is with the file just written.
        const std::string converted = expect("converted.rlo");
        ASSERT_EQ(run({"convert", sourceFile(source), converted}).status, 0);
        const Result piped = run({"convert", sourceFile(source), "-"});
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.err, "");
        // Holds for zero bytes too, because readText builds the string from a byte range and not
        // from a C string.
        EXPECT_EQ(piped.out, readText(converted));
        EXPECT_EQ(piped.out, readText(sample));
    }
    // A file of that name is "./-".
    expect("-");
    ASSERT_EQ(run({"convert", sample, "./-"}).status, 0);
    EXPECT_EQ(readBytes(work.file("-")), readBytes(sample));

    // The PDFs differ in their time stamps; the paper is in every page's MediaBox.
    auto mediaBox = [](const std::string& pdf) {
        const size_t at = pdf.find("/MediaBox");
        return at == std::string::npos ? std::string() : pdf.substr(at, pdf.find(']', at) - at);
    };
    for (const char* command : {"print-list", "print-labels"}) {
        SCOPED_TRACE(command);
        const std::string pdf = expect(std::string(command) + ".pdf");
        ASSERT_EQ(run({command, sample, "--paper", "A5", "-o", pdf}).status, 0);
        const Result equals = run({command, sample, "--paper=A5", "-o", "-"});
        ASSERT_EQ(equals.status, 0) << equals.err;
        // A5 is 148 by 210 mm; at 72 points to 25.4 mm that is 419.5 by 595.3, rounded to 420 by
        // 595. The fixed text also rules out that both runs ignored --paper alike.
        EXPECT_EQ(mediaBox(equals.out), "/MediaBox [0 0 420.000000 595.000000");
        EXPECT_EQ(mediaBox(equals.out), mediaBox(readText(pdf)));
        EXPECT_EQ(equals.out.size(), readText(pdf).size());
    }
}

TEST_F(Cli, ErrorLinesShowControlCharactersInNamesEscaped) {
    // Has a newline, an escape sequence, a tab, a backslash, and 0x9b both as a lone byte and in
    // its UTF-8 form c2 9b. The backslash is doubled in the message so that a real one cannot be
    // confused with an escape.
    const std::string name = work.file("a\nb\x1b[31m\tc\\d\x9b"
                                       "e\xc2\x9b"
                                       "f.rlo");
    const Result r = run({"dump", name});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_EQ(r.err, "ralo-cli: " + work.path() +
                         "/a\\nb\\x1b[31m\\tc\\\\d\\x9be\\xc2\\x9bf.rlo: file does not exist\n");

    // An unknown command is echoed as well, and must be escaped in the same way before it reaches
    // a terminal.
    const Result unknown = run({"dump\x1b]0;title\x07"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err.find('\x1b'), std::string::npos);
    EXPECT_NE(unknown.err.find("\\x1b]0;title\\x07"), std::string::npos) << unknown.err;
}

// The output goes through the program's own save: /dev/stdout is written as it is, whether it is a
// file, as here, or a pipe.
TEST_F(Cli, ConvertAndExportWriteToDevStdout) {
    const std::string sample = sourceFile("resources/sample.rlo");
    const std::string captured = capture.file("stdout.rlo");
    // The file must exist before the run so that its inode can be noted. Opening it with O_TRUNC,
    // as run does, keeps the inode.
    writeBytes(captured, {});
    struct stat before {};
    ASSERT_EQ(stat(captured.c_str(), &before), 0);
    Result r = run({"convert", sample, "/dev/stdout"}, captured);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(captured), readBytes(sample));
    struct stat after {};
    ASSERT_EQ(stat(captured.c_str(), &after), 0);
    // Saving to a temporary file and renaming it over the target would give a new inode.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file behind stdout is written, not replaced";

    const std::string exported = run({"export", sample}).out;
    ASSERT_FALSE(exported.empty());
    const std::string piped = capture.file("piped.txt");
    // The status of a pipeline is that of its last command, here cat, so what ralo-cli did is
    // judged by the content compared afterwards.
    const std::string script =
        "'" RALO_CLI_PATH "' export '" + sample + "' -o /dev/stdout | cat > '" + piped + "'";
    ASSERT_EQ(std::system(script.c_str()), 0);
    EXPECT_EQ(readText(piped), exported);
    const std::string convertScript = "'" RALO_CLI_PATH "' convert '" + sample + "' /dev/stdout | cat > '" +
                                      capture.file("piped.rlo") + "'";
    ASSERT_EQ(std::system(convertScript.c_str()), 0);
    EXPECT_EQ(readBytes(capture.file("piped.rlo")), readBytes(sample));
}

TEST_F(Cli, ConvertToADeviceWritesIntoIt) {
    // A private null device where mknod is allowed; otherwise /dev/null itself, which a user cannot replace.
    const std::string device = expect("null");
    // Creating a device node normally needs privileges; the link gives the other case the same
    // path to write to.
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        ASSERT_EQ(symlink("/dev/null", device.c_str()), 0);
    }
    const Result r = run({"convert", sourceFile("resources/sample.rlo"), device});
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st {};
    // stat follows the link, so both set-ups end at the device. Had convert replaced the path with
    // a regular file, the type check would fail.
    ASSERT_EQ(stat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 3));
}

// Files that are no catalogue, or not wholly one: dump and convert exit 1 with one line naming the file
// and the verdict, convert writes nothing, and the file is left as it was. A FIFO is not waited on.
TEST_F(Cli, FilesThatAreNoCatalogueAreReportedAndNothingIsWritten) {
    const std::string pngHeader = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
    // The header announces one cassette and two follow. The first reads well, so the damage lies
    // only in the bytes after the announced end.
    const Bytes trailing =
        CatalogBytes().magic().i32(1).cassette(1, "A", 240, 0).cassette(2, "B", 240, 0).bytes;
    struct Case {
        const char* name;
        Bytes bytes;
        const char* verdict;
    };
    const Case cases[] = {
        {"photo.rlo", Bytes(pngHeader.begin(), pngHeader.end()), "not a catalogue"},
        {"letter.rlo", Bytes({'D', 'e', 'a', 'r', '\n'}), "not a catalogue"},
        {"trailing.rlo", trailing, "damaged"},
    };
    std::vector<std::pair<std::string, const char*>> files;
    for (const Case& c : cases)
        files.emplace_back(put(c.name, c.bytes), c.verdict);
    const std::string fifo = expect("pipe.rlo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    files.emplace_back(fifo, "not a regular file");

    for (const auto& [path, verdict] : files) {
        SCOPED_TRACE(path);
        // The FIFO is left out because opening one for reading blocks until a writer appears, and
        // here there is none.
        const Bytes before = fileExists(path) && path != fifo ? readBytes(path) : Bytes();
        // Five seconds turn a hang on the FIFO into status 137, a plain failure in place of a test
        // that never ends.
        Result r = run({"dump", path}, {}, 5);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("ralo-cli: " + path + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(verdict), std::string::npos) << r.err;

        const std::string out = path + ".out"; // never made: the working folder is checked at the end
        r = run({"convert", path, out}, {}, 5);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(verdict), std::string::npos) << r.err;
        EXPECT_FALSE(fileExists(out));
        // On standard output a bad input must be noticed before the first byte is sent, since
        // bytes in a pipe cannot be taken back.
        r = run({"convert", path, "-"}, {}, 5);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "") << "not a byte on standard output";
        EXPECT_NE(r.err.find(verdict), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("; stdout not written\n"), std::string::npos) << r.err;
        if (path != fifo) {
            EXPECT_EQ(readBytes(path), before);
        }
    }
    struct stat st {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A FIFO as ralo.ini is not waited on: the output commands work on the defaults and leave it alone.
TEST_F(Cli, AFifoAsTheSettingsFileGivesTheDefaultsAtOnce) {
    const std::string sample = sourceFile("resources/sample.rlo");
    // Must run before the FIFO is made: this is the output without any settings file, with which
    // the second run is compared.
    const Result plain = run({"export", sample});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string fifo = expect("ralo.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const Result r = run({"export", sample}, {}, 5);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, plain.out);
    struct stat st {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(unlink(fifo.c_str()), 0); // the fixture checks that no ralo.ini is left
}

// ralo-cli works without the window system: its own NEEDED entries name Qt's core and GUI libraries only.
// (ldd lists more: QtGui itself pulls in DBus.)
TEST(CliBinary, LinksNoWidgetsPrintSupportOrDBus) {
    // readelf -d lists the entries of this one binary and does not follow its libraries, unlike
    // ldd.
    FILE* pipe = popen("readelf -d '" RALO_CLI_PATH "'", "r");
    ASSERT_NE(pipe, nullptr);
    std::string dynamic;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        dynamic.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0) << "readelf failed";
    std::vector<std::string> needed;
    for (size_t at = dynamic.find("(NEEDED)"); at != std::string::npos;
         at = dynamic.find("(NEEDED)", at + 1)) {
        // An entry reads like "(NEEDED) Shared library: [libQt6Core.so.6]"; the name is what
        // stands between the brackets.
        const size_t open = dynamic.find('[', at);
        const size_t close = dynamic.find(']', open);
        needed.push_back(dynamic.substr(open + 1, close - open - 1));
    }
    // The two libraries that must be there also show that the parsing worked; with an empty list
    // the loop below would pass without checking anything.
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libQt6Core.so.6"), needed.end()) << dynamic;
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libQt6Gui.so.6"), needed.end()) << dynamic;
    for (const std::string& library : needed)
        for (const char* forbidden : {"Widgets", "PrintSupport", "DBus"})
            EXPECT_EQ(library.find(forbidden), std::string::npos) << library;
}

// find: the window filter's rule over a file, in dump's line form; room: best fit first.
TEST_F(Cli, FindPrintsTheMatchingFilmsInDumpsForm) {
    const std::string sample = sourceFile("resources/sample.rlo");
    // "CERTY" finds a title with accents in lower case, so case and accents do not count. All
    // words must match, but in different fields if need be: "pohadky" is in the label and
    // "popelku" in the title. "3" finds the film of tape 003 alone, though other films have a 3 in
    // their times, so times are not searched.
    const struct {
        std::vector<std::string> words;
        std::string out;
    } cases[] = {
        {{"CERTY"},
         "002\tPoh\xC3\xA1"
         "dky\t01:25:30\t03:27:00\tS \xC4\x8D"
         "erty nejsou \xC5\xBE"
         "erty\tFantasy\tLP\n"},
        {{"pohadky", "popelku"},
         "002\tPoh\xC3\xA1"
         "dky\t00:00:00\t01:25:10\tT\xC5\x99i o\xC5\x99\xC3\xAD\xC5\xA1ky pro Popelku\tFantasy\tLP\n"},
        {{"3"}, "003\t\t00:00:00\t01:45:00\tKolja\tKomedie\tSP\n"},
        {{"012", "LP"}, ""}, // SP and LP are no text of the film
        {{"nic takoveho"}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> call = {"find", sample};
        call.insert(call.end(), c.words.begin(), c.words.end());
        const Result r = run(call);
        // Finding nothing is a success with empty output, not an error.
        EXPECT_EQ(r.status, 0) << c.words[0];
        EXPECT_EQ(r.out, c.out) << c.words[0];
        EXPECT_EQ(r.err, "") << c.words[0];
    }
    // No words: every film.
    Result r = run({"find", sample});
    EXPECT_EQ(r.status, 0);
    // The films of the five tapes in the sample: 2 + 2 + 1 + 2 + 2 = 9.
    EXPECT_EQ(lineCount(r.out), 9);
    // A word that begins with a dash after "--".
    const std::string dashed = put(
        "dash.rlo", CatalogBytes().magic().i32(1).cassette(4, "", 240, 1).film("-x-", 0, 60, 1, "").bytes);
    r = run({"find", "--", dashed, "-X-"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "004\t\t00:00:00\t00:01:00\t-x-\t\tSP\n");
    r = run({"find", work.file("missing.rlo"), "x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("does not exist"), std::string::npos);
}

TEST_F(Cli, RoomListsTheTapesWithRoomBestFitFirst) {
    const std::string sample = sourceFile("resources/sample.rlo");
    // 95, 1:35, 95m and 1:35:00 are one length, and 10:00 means ten hours, which no tape has free.
    // A line gives the number, label, free minutes and the end of the last film. In SP only tape
    // 002 with 137 minutes is left; in LP 50, 75 and 137 come in rising order, the tightest fit
    // first.
    const struct {
        std::vector<std::string> call;
        std::string out;
    } cases[] = {
        {{"room", sample, "95"},
         "002\tPoh\xC3\xA1"
         "dky\t137\t03:27:00\n"},
        {{"room", sample, "1:35"},
         "002\tPoh\xC3\xA1"
         "dky\t137\t03:27:00\n"},
        // 95 minutes in LP need 48: 005 with 44 has no room.
        {{"room", sample, "95m", "--lp"},
         "012\tAkce\t50\t04:09:20\n003\t\t75\t01:45:00\n002\tPoh\xC3\xA1"
         "dky\t137\t03:27:00\n"},
        {{"room", "--lp", sample, "1:35:00"},
         "012\tAkce\t50\t04:09:20\n003\t\t75\t01:45:00\n002\tPoh\xC3\xA1"
         "dky\t137\t03:27:00\n"},
        {{"room", sample, "10:00"}, ""},
    };
    for (const auto& c : cases) {
        const Result r = run(c.call);
        EXPECT_EQ(r.status, 0) << c.call[2];
        EXPECT_EQ(r.out, c.out) << c.call[2];
    }
    // A tape without films has its full length free from 00:00:00 on, and a film that fills it
    // exactly, 180 of 180 minutes, still fits.
    const std::string empty =
        put("empty.rlo", CatalogBytes().magic().i32(1).cassette(7, "Nov\xE1", 180, 0).bytes);
    Result r = run({"room", empty, "180"});
    EXPECT_EQ(r.out, "007\tNov\xC3\xA1\t180\t00:00:00\n");
    // A length that cannot be read, a missing one, an unknown option, a surplus word and an empty
    // file name are all wrong calls, with status 2.
    for (const std::vector<std::string>& call :
         std::vector<std::vector<std::string>>{{"room", sample, "devadesát"},
                                               {"room", sample},
                                               {"room", sample, "95", "--sp"},
                                               {"room", sample, "95", "96"},
                                               {"room", "", "95"}}) {
        r = run(call);
        EXPECT_EQ(r.status, 2) << call.back();
        EXPECT_EQ(r.out, "") << call.back();
        EXPECT_NE(r.err.find("usage: ralo-cli room"), std::string::npos) << call.back();
    }
    // Here the words are right and only the file is missing, so the status is 1.
    r = run({"room", work.file("missing.rlo"), "95"});
    EXPECT_EQ(r.status, 1);
}

} // namespace
