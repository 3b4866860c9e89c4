#include "tests/model/catalogbytes.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Bytes = std::vector<unsigned char>;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string readText(const std::string& path) {
    const Bytes b = readBytes(path);
    return std::string(b.begin(), b.end());
}

std::string sourceFile(const std::string& relative) {
    const char* root = std::getenv("RALO_SOURCE_DIR");
    return std::string(root != nullptr && root[0] != 0 ? root : RALO_TEST_SOURCE_DIR) + "/" + relative;
}

// Runs ralo-cli in its own working directory, with stdout and stderr caught in files there.
class Cli : public ::testing::Test {
protected:
    Result run(const std::vector<std::string>& args, const std::string& stdoutPath = {}) {
        const std::string outPath = stdoutPath.empty() ? capture.file("out") : stdoutPath;
        const std::string errPath = capture.file("err");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, work.path().c_str());
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> words = {RALO_CLI_PATH};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        Result result;
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, RALO_CLI_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0) << "cannot start " << RALO_CLI_PATH;
        if (rc != 0)
            return result;
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        if (stdoutPath.empty())
            result.out = readText(outPath);
        result.err = readText(errPath);
        return result;
    }

    void TearDown() override {
        // ralo-cli never writes the settings file, nor anything else it was not asked to.
        EXPECT_FALSE(fileExists(work.file("ralo.ini")));
        for (const auto& entry : std::filesystem::directory_iterator(work.path()))
            EXPECT_TRUE(allowed(entry.path().filename().string())) << entry.path();
    }

    bool allowed(const std::string& name) const {
        for (const std::string& n : created)
            if (n == name)
                return true;
        return false;
    }

    std::string put(const std::string& name, const Bytes& bytes) {
        created.push_back(name);
        writeBytes(work.file(name), bytes);
        return work.file(name);
    }
    std::string expect(const std::string& name) {
        created.push_back(name);
        return work.file(name);
    }

    TempDir work;    // the working directory of ralo-cli
    TempDir capture; // its stdout and stderr
    std::vector<std::string> created;
};

int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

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

TEST_F(Cli, DumpsTheSampleInBothForms) {
    for (const char* file : {"resources/sample.rlo", "resources/sample-text.rlo"}) {
        const Result r = run({"dump", sourceFile(file)});
        EXPECT_EQ(r.status, 0) << file;
        EXPECT_EQ(r.out, kSampleDump) << file;
        EXPECT_EQ(r.err, "") << file;
    }
}

TEST_F(Cli, DumpEscapesSeparatorsAndShowsEveryByte) {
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
    r = run({"convert", binary, binary});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readBytes(binary), before);
}

TEST_F(Cli, MissingAndDamagedFilesAreReported) {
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
    EXPECT_EQ(r.out.rfind(std::string(kSampleDump).substr(0, std::string(kSampleDump).find("002")), 0), 0u)
        << "what could be read is still printed";

    r = run({"dump", work.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot be read"), std::string::npos);
}

TEST_F(Cli, ConvertWritesNothingFromABadInput) {
    Bytes sample = readBytes(sourceFile("resources/sample.rlo"));
    sample.resize(sample.size() - 3);
    const std::string damaged = put("damaged.rlo", sample);
    const std::string out = work.file("out.rlo");
    Result r = run({"convert", damaged, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lineCount(r.err), 1);
    EXPECT_NE(r.err.find(damaged), std::string::npos);
    EXPECT_FALSE(fileExists(out));

    const Bytes precious = {'k', 'e', 'e', 'p'};
    const std::string existing = put("existing.rlo", precious);
    r = run({"convert", work.file("missing.rlo"), existing});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("does not exist"), std::string::npos);
    EXPECT_EQ(readBytes(existing), precious);

    const std::string nowhere = work.file("no-folder/out.rlo");
    r = run({"convert", sourceFile("resources/sample.rlo"), nowhere});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(nowhere), std::string::npos);
}

TEST_F(Cli, WrongCallsPrintUsageAndExitTwo) {
    const std::string sample = sourceFile("resources/sample.rlo");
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
    };
    for (const auto& call : calls) {
        const Result r = run(call);
        std::string shown;
        for (const auto& w : call)
            shown += w + " ";
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_NE(r.err.find("usage: ralo-cli"), std::string::npos) << shown;
        EXPECT_EQ(r.out, "") << shown;
    }
    const Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("dump FILE"), std::string::npos);
    EXPECT_NE(help.out.find("convert IN OUT"), std::string::npos);
}

TEST_F(Cli, DumpReportsAnOutputThatCannotBeWritten) {
    if (!fileExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const Result r = run({"dump", sourceFile("resources/sample.rlo")}, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("stdout"), std::string::npos);
}

} // namespace
