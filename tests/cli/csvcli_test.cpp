// export-csv, import-csv and stats through the ralo-cli executable.
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Takes the file byte for byte, so a byte order mark, line ends and null bytes all reach the
// comparison.
std::string text(const std::string& path) {
    const std::vector<unsigned char> b = readBytes(path);
    return std::string(b.begin(), b.end());
}

void write(const std::string& path, const std::string& bytes) {
    writeBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

class CsvCli : public ::testing::Test {
protected:
    // ralo-cli with the arguments (no blanks or quotes in them), stdout and stderr caught in files.
    int run(const std::string& args) {
        // Running inside the temporary directory lets the tests use bare file names, which the
        // expected messages then repeat. The arguments go to the shell unquoted so that it splits
        // them, and it strips the quotes round ';', which would otherwise end the command.
        const std::string command = "cd '" + dir.path() + "' && '" RALO_CLI_PATH "' " + args + " >'" +
                                    dir.file("stdout") + "' 2>'" + dir.file("stderr") + "'";
        const int status = std::system(command.c_str());
        out = text(dir.file("stdout"));
        err = text(dir.file("stderr"));
        // A program ended by a signal gives -1, which matches none of the exit codes 0, 1 and 2
        // that the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string sample() const {
        const char* root = std::getenv("RALO_SOURCE_DIR");
        // RALO_SOURCE_DIR wins when it is set and not empty, otherwise the path compiled into the
        // test is used.
        return std::string(root != nullptr && root[0] != 0 ? root : RALO_TEST_SOURCE_DIR) +
               "/resources/sample.rlo";
    }

    TempDir dir;
    std::string out, err;
};

TEST_F(CsvCli, ExportThenImportGivesTheSampleBackInEveryForm) {
    const std::vector<unsigned char> original = readBytes(sample());
    // The import below is given neither separator nor encoding, so it has to recognise each of
    // these forms from the file itself.
    for (const char* options : {"", "--sep , --cp1250", "--sep tab", "--sep=';' --cp1250"}) {
        SCOPED_TRACE(options);
        ASSERT_EQ(run("export-csv " + sample() + " -o a.csv " + options), 0) << err;
        ASSERT_EQ(run("import-csv a.csv -o back.rlo"), 0) << err;
        // The summary goes to stderr even on success, so the exit code and not an empty stderr
        // tells whether the import worked.
        EXPECT_EQ(err, "Načte se 9 filmů na 5 kazet (5 nových kazet)\n");
        EXPECT_EQ(readBytes(dir.file("back.rlo")), original);
        // Into the catalogue it came from: nothing new, and OUT is the same catalogue again.
        ASSERT_EQ(run("import-csv a.csv -o again.rlo --into back.rlo"), 0) << err;
        EXPECT_EQ(err, "Načte se 0 filmů na 5 kazet (0 nových kazet); už v seznamu: 9 filmů\n");
        EXPECT_EQ(readBytes(dir.file("again.rlo")), original);
    }
    ASSERT_EQ(run("export-csv " + sample() + " -o b.csv"), 0);
    ASSERT_EQ(run("export-csv " + sample()), 0);
    // The UTF-8 byte order mark, written when --cp1250 is not given.
    EXPECT_EQ(out.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(out, text(dir.file("b.csv"))); // stdout takes the same text as -o
}

TEST_F(CsvCli, BadFilesExitOneAndWriteNothing) {
    write(dir.file("old.rlo"), "keep me");
    // The length is given because a plain literal would end at its first null byte: 6 characters
    // and 5 nulls make 11.
    write(dir.file("binary.csv"), std::string("RALO03\0\0\0\0\0", 11));
    write(dir.file("noheader.csv"), "Titul;Druh\nKolja;Drama\n");
    write(dir.file("empty.csv"), "");
    struct Case {
        const char* args;
        const char* error;
    } cases[] = {
        {"import-csv binary.csv -o old.rlo", "ralo-cli: binary.csv: není to text, ale binární soubor "
                                             "(obsahuje nulové bajty); old.rlo not written\n"},
        {"import-csv noheader.csv -o old.rlo",
         "ralo-cli: noheader.csv: první řádek není záhlaví se sloupcem „Číslo“ (nebo „Number“); old.rlo not "
         "written\n"},
        {"import-csv empty.csv -o old.rlo", "ralo-cli: empty.csv: soubor je prázdný; old.rlo not written\n"},
        {"import-csv empty.csv -o -", "ralo-cli: empty.csv: soubor je prázdný; stdout not written\n"},
        {"import-csv missing.csv -o old.rlo",
         "ralo-cli: missing.csv: cannot be read (No such file or directory)\n"},
        {"import-csv noheader.csv -o old.rlo --into missing.rlo",
         "ralo-cli: missing.rlo: file does not exist\n"},
        {"export-csv missing.rlo -o old.rlo", "ralo-cli: missing.rlo: file does not exist\n"},
        {"stats missing.rlo", "ralo-cli: missing.rlo: file does not exist\n"},
    };
    // The cases share one old.rlo that is not written again between them, so damage done by one
    // shows at once. Where the CSV has no header and the --into catalogue is missing too, the
    // catalogue is the one reported.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), 1);
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(text(dir.file("old.rlo")), "keep me");
    }
}

TEST_F(CsvCli, RowsThatCannotBeReadAreNamedAndTheRestIsSaved) {
    write(dir.file("rows.csv"), "Number,Title,End\n1,Good,1:00:00\n2,Bad,noon\n");
    EXPECT_EQ(run("import-csv rows.csv -o out.rlo"), 0);
    EXPECT_EQ(err,
              "Načte se 1 film na 1 kazetu (1 nová kazeta); 1 řádek nelze načíst: řádek 3: konec není čas\n");
    EXPECT_EQ(run("stats out.rlo"), 0);
    // The file names no tape length: 1:00 recorded and 3:00 free show that a new cassette gets 4
    // hours. The dropped row left no cassette 2 behind.
    EXPECT_EQ(out, "Kazety: 1\nFilmy: 1\nNahráno: 1:00\nVolno: 3:00\nPřeplněné kazety: žádné\n"
                   "(bez druhu): 1 film, 1:00\nNahráno vícekrát: žádné\n");
}

TEST_F(CsvCli, WrongCallsExitTwo) {
    for (const char* args : {"import-csv a.csv", "import-csv -o out.rlo",
                             "export-csv x.rlo --sep :", "export-csv x.rlo --bogus", "stats", "stats a b"}) {
        SCOPED_TRACE(args);
        // None of the named files exist in the fresh directory, yet the code is 2 and not 1, so
        // the arguments are judged before a file is opened.
        EXPECT_EQ(run(args), 2);
        EXPECT_FALSE(err.empty());
    }
}

} // namespace
