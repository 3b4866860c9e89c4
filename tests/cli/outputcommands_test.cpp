#include "cli/outputcommands.h"

#include "cli/clicommon.h"
#include "model/catalog.h"
#include "model/cp1250.h"
#include "platform/cp1250.h"
#include "settings/settings.h"
#include "tests/support/tempdir.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Texts in the tests are UTF-8; the catalogue stores code page 1250.
std::string cp(const char* utf8) {
    return toCp1250(QString::fromUtf8(utf8)).toStdString();
}

std::string slurp(const std::string& path) {
    const std::vector<unsigned char> bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Sends one file descriptor to a file while it lives, so a command's stdout or stderr can be read back.
class Capture {
public:
    Capture(FILE* stream, const std::string& path) : stream(stream), fd(fileno(stream)), path(path) {
        std::fflush(stream);
        saved = dup(fd);
        const int target = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(target, fd);
        close(target);
    }
    ~Capture() { restore(); }
    std::string text() {
        restore();
        return slurp(path);
    }

private:
    void restore() {
        if (saved < 0)
            return;
        std::fflush(stream);
        dup2(saved, fd);
        close(saved);
        saved = -1;
    }
    FILE* stream;
    int fd;
    int saved = -1;
    std::string path;
};

struct Word {
    int page;
    double xMin, yMin, xMax, yMax; // millimetres from the top-left of the page
    std::string text;
};

struct PdfText {
    std::vector<std::pair<double, double>> pageSizes; // millimetres
    std::vector<Word> words;
    const Word* find(const std::string& text) const {
        for (const Word& w : words)
            if (w.text == text)
                return &w;
        return nullptr;
    }
    // Every place where the words of a text stand side by side on one page: index of the first word.
    std::vector<size_t> findPhrase(const std::vector<std::string>& parts) const {
        std::vector<size_t> found;
        for (size_t i = 0; i + parts.size() <= words.size(); ++i) {
            bool all = true;
            for (size_t k = 0; k < parts.size() && all; ++k)
                all = words[i + k].text == parts[k] && words[i + k].page == words[i].page;
            if (all)
                found.push_back(i);
        }
        return found;
    }
};

constexpr double kMmPerPoint = 25.4 / 72.0;

std::string unescape(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::strlen(from), to);
    return s;
}

// The number in name="..." of a tag, or -1 when the tag has no such attribute.
double attribute(const std::string& tag, const char* name) {
    const std::string key = std::string(" ") + name + "=\"";
    const size_t at = tag.find(key);
    return at == std::string::npos ? -1 : std::strtod(tag.c_str() + at + key.size(), nullptr);
}

// Scanned by hand rather than with <regex>, whose headers GCC warns about when sanitizers are on.
PdfText readPdf(const std::string& pdfPath, const std::string& bboxPath) {
    PdfText result;
    const std::string command = "pdftotext -bbox '" + pdfPath + "' '" + bboxPath + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "pdftotext failed (poppler-utils is needed): " << command;
        return result;
    }
    const std::string html = slurp(bboxPath);
    for (size_t open = html.find('<'); open != std::string::npos; open = html.find('<', open + 1)) {
        const size_t close = html.find('>', open);
        if (close == std::string::npos)
            break;
        const std::string tag = html.substr(open, close - open + 1);
        if (tag.rfind("<page ", 0) == 0) {
            result.pageSizes.emplace_back(attribute(tag, "width") * kMmPerPoint,
                                          attribute(tag, "height") * kMmPerPoint);
        } else if (tag.rfind("<word ", 0) == 0) {
            const size_t end = html.find("</word>", close);
            if (end == std::string::npos)
                break;
            result.words.push_back(
                {int(result.pageSizes.size()), attribute(tag, "xMin") * kMmPerPoint,
                 attribute(tag, "yMin") * kMmPerPoint, attribute(tag, "xMax") * kMmPerPoint,
                 attribute(tag, "yMax") * kMmPerPoint, unescape(html.substr(close + 1, end - close - 1))});
        }
    }
    return result;
}

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> parts;
    for (size_t from = 0; from < text.size();) {
        size_t space = text.find(' ', from);
        if (space == std::string::npos)
            space = text.size();
        if (space > from)
            parts.push_back(text.substr(from, space - from));
        from = space + 1;
    }
    return parts;
}

// A text where it was expected: on its page, its left (or right) edge and the top of its character cell
// within 0.5 mm. A text that occurs more than once is judged by its occurrence nearest to that place.
void expectAt(const PdfText& pdf, const char* text, int page, double x, double top, bool rightEdge = false) {
    SCOPED_TRACE(text);
    const std::vector<std::string> parts = splitWords(text);
    const Word* best = nullptr;
    double bestEdge = 0, bestDistance = 0;
    for (size_t first : pdf.findPhrase(parts)) {
        const Word& w = pdf.words[first];
        const double edge = rightEdge ? pdf.words[first + parts.size() - 1].xMax : w.xMin;
        const double distance = std::abs(edge - x) + std::abs(w.yMin - top) + (w.page != page ? 1e6 : 0);
        if (best == nullptr || distance < bestDistance) {
            best = &w;
            bestEdge = edge;
            bestDistance = distance;
        }
    }
    ASSERT_NE(best, nullptr) << "not in the PDF";
    EXPECT_EQ(best->page, page);
    EXPECT_NEAR(bestEdge, x, 0.5);
    EXPECT_NEAR(best->yMin, top, 0.5);
}

class OutputCommands : public ::testing::Test {
protected:
    OutputCommands() {
        catalogPath = dir.file("filmy.rlo");
        CCatalog catalog;
        catalog.fileName.assign(catalogPath.c_str());
        addCassette(catalog, 7, "Pohádky",
                    {{"Pelíšky", 0, 5400, "Komedie", true},
                     {"Šíleně smutná princezna", 5400, 10800, "Pohádka", false}});
        addCassette(catalog, 12, "Válečné", {{"Tankový prapor", 0, 5700, "Komedie", true}});
        EXPECT_TRUE(catalog.save());
        // Settings come from the current directory: make it an empty one.
        char cwd[4096];
        oldDirectory = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
        EXPECT_EQ(chdir(dir.path().c_str()), 0);
    }
    ~OutputCommands() override { EXPECT_EQ(chdir(oldDirectory.c_str()), 0); }

    struct FilmSpec {
        const char* title;
        int start;
        int end;
        const char* genre;
        bool standardPlay;
    };
    static void addCassette(CCatalog& catalog, int number, const char* label, std::vector<FilmSpec> films) {
        CCassette cassette;
        cassette.number = number;
        cassette.label.assign(cp(label).c_str());
        for (const FilmSpec& f : films) {
            CFilm film;
            film.title.assign(cp(f.title).c_str());
            film.genre.assign(cp(f.genre).c_str());
            film.startSeconds = f.start;
            film.endSeconds = f.end;
            film.isStandardPlay = f.standardPlay ? 1 : 0;
            cassette.films.append(film);
        }
        catalog.cassettes.append(cassette);
    }

    // Runs a command with stderr caught; returns the exit code.
    int run(const Command& command, const std::vector<std::string>& args) {
        Capture capture(stderr, dir.file("stderr.txt"));
        const int rc = cli::runCommand(command, args);
        errors = capture.text();
        return rc;
    }

    TempDir dir;
    std::string catalogPath;
    std::string oldDirectory;
    std::string errors;
};

TEST_F(OutputCommands, ExportWritesTheProgramsBytesToAFile) {
    const std::string out = dir.file("filmy.txt");
    ASSERT_EQ(run(kExportCommand, {catalogPath, "-o", out}), 0) << errors;
    const std::string expected =
        cp("Pelíšky\tKomedie\t90 min.\tPohádky\t00:00:00\t01:30:00\r\n"
           "Šíleně smutná princezna\tPohádka\t90 min.\tPohádky\t01:30:00\t03:00:00\r\n"
           "Tankový prapor\tKomedie\t95 min.\tVálečné\t00:00:00\t01:35:00\r\n");
    EXPECT_EQ(slurp(out), expected);
    EXPECT_FALSE(fileExists(dir.file("ralo.ini"))) << "the settings file must never be written";
}

TEST_F(OutputCommands, ExportToStdoutInUtf8) {
    Capture out(stdout, dir.file("stdout.txt"));
    const int rc = cli::runCommand(kExportCommand, {"--utf8", catalogPath});
    const std::string text = out.text();
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "Pelíšky\tKomedie\t90 min.\tPohádky\t00:00:00\t01:30:00\r\n");
    EXPECT_NE(text.find("Šíleně smutná princezna\t"), std::string::npos);
}

TEST_F(OutputCommands, SettingsFromTheCurrentDirectoryOrNamed) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    settings.applyDefaults();
    settings.exportFormat.useTabs = 0;
    const uint8_t widths[6] = {9, 0, 0, 0, 0, 8};
    std::copy(widths, widths + 6, settings.exportFormat.columnWidths);
    ASSERT_TRUE(settings.saveFile(dir.file("ralo.ini").c_str()));
    const std::vector<unsigned char> before = readBytes(dir.file("ralo.ini"));

    const std::string out = dir.file("padded.txt");
    ASSERT_EQ(run(kExportCommand, {catalogPath, "-o", out}), 0) << errors;
    EXPECT_EQ(slurp(out).substr(0, 19), cp("Pelíšky  01:30:0 \r\n"));
    EXPECT_EQ(readBytes(dir.file("ralo.ini")), before);

    // A named file wins over ralo.ini.
    settings.exportFormat.columnWidths[0] = 4;
    ASSERT_TRUE(settings.saveFile(dir.file("other.ini").c_str()));
    ASSERT_EQ(run(kExportCommand, {catalogPath, "-o", out, "--settings", dir.file("other.ini")}), 0)
        << errors;
    EXPECT_EQ(slurp(out).substr(0, 14), cp("Pel 01:30:0 \r\n"));
}

TEST_F(OutputCommands, ErrorsNameTheFileAndExitWithOne) {
    writeBytes(dir.file("cut.rlo"), {'R', 'A', 'L', 'O', '0', '3', 0, 2, 0, 0, 0, 7, 0, 0});
    writeBytes(dir.file("future.ini"), {'R', 'A', 'L', 'O', '3', 0, 9});
    struct Case {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{dir.file("none.rlo")}, dir.file("none.rlo")},
        {{dir.file("cut.rlo")}, dir.file("cut.rlo")},
        {{catalogPath, "--settings", dir.file("none.ini")}, dir.file("none.ini")},
        {{catalogPath, "--settings", dir.file("future.ini")}, dir.file("future.ini")},
        {{catalogPath, "-o", dir.file("no/such/dir/out.txt")}, dir.file("no/such/dir/out.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        EXPECT_EQ(run(kExportCommand, c.args), 1);
        EXPECT_NE(errors.find(c.named), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

TEST_F(OutputCommands, OutputNeverReplacesTheCatalogueAndAnErrorLeavesAnOldFile) {
    const std::string catalogue = slurp(catalogPath);
    EXPECT_EQ(run(kExportCommand, {catalogPath, "-o", catalogPath}), 1);
    EXPECT_EQ(run(kPrintListCommand, {catalogPath, "-o", catalogPath}), 1);
    EXPECT_EQ(slurp(catalogPath), catalogue);

    const std::string out = dir.file("old.txt");
    writeBytes(out, {'o', 'l', 'd'});
    EXPECT_EQ(run(kExportCommand, {dir.file("none.rlo"), "-o", out}), 1);
    EXPECT_EQ(slurp(out), "old");
}

TEST_F(OutputCommands, WrongCallsSayWhatIsWrongAndExitWithTwo) {
    struct Case {
        const Command& command;
        std::vector<std::string> args;
    } cases[] = {
        {kExportCommand, {}},
        {kExportCommand, {catalogPath, catalogPath}},
        {kExportCommand, {catalogPath, "-o"}},
        {kExportCommand, {catalogPath, "--bogus"}},
        {kExportCommand, {catalogPath, "--paper", "A4"}},
        {kPrintListCommand, {catalogPath}}, // no -o
        {kPrintListCommand, {catalogPath, "-o", "x.pdf", "--utf8"}},
        {kPrintListCommand, {catalogPath, "-o", "x.pdf", "--paper", "Napkin"}},
        {kPrintLabelsCommand, {"-o", "x.pdf"}},
        {kPrintLabelsCommand, {catalogPath, "-o", "x.pdf", "-o", "y.pdf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(run(c.command, c.args), 2);
        // What is wrong, then the command's usage line.
        EXPECT_EQ(errors.rfind("ralo-cli: ", 0), 0u) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
        EXPECT_NE(errors.find(std::string("\nusage: ralo-cli ") + c.command.name + " FILE"),
                  std::string::npos)
            << errors;
    }
    EXPECT_FALSE(fileExists(dir.file("x.pdf")));
}

// The film list at the defaults (left and top margins 10 mm, rows 4 mm apart, columns at 10, 85, 125
// (right edge), 130 and 160 mm) but for the end column, moved to 185 mm in ralo.ini: at 175 mm its text
// touches the start's and pdftotext reads both as one word.
TEST_F(OutputCommands, FilmListPdfHasEveryTextInItsPlace) {
    {
        CSettings settings(CSettings::FirstRun::DoNotWrite);
        settings.applyDefaults();
        settings.printColumns[kColumnEnd].position = 1750;
        ASSERT_TRUE(settings.saveFile(dir.file("ralo.ini").c_str()));
    }
    const std::string out = dir.file("seznam.pdf");
    ASSERT_EQ(run(kPrintListCommand, {catalogPath, "-o", out}), 0) << errors;
    const PdfText pdf = readPdf(out, dir.file("seznam.html"));
    ASSERT_EQ(pdf.pageSizes.size(), 1u);
    EXPECT_NEAR(pdf.pageSizes[0].first, 210, 0.5);
    EXPECT_NEAR(pdf.pageSizes[0].second, 297, 0.5);

    expectAt(pdf, "Pelíšky", 1, 10, 10);
    expectAt(pdf, "Komedie", 1, 85, 10);
    expectAt(pdf, "90 min.", 1, 125, 10, true);
    expectAt(pdf, "007 Pohádky", 1, 130, 10);
    expectAt(pdf, "00:00:00", 1, 160, 10);
    expectAt(pdf, "01:30:00", 1, 185, 10);
    expectAt(pdf, "Šíleně smutná princezna", 1, 10, 14);
    expectAt(pdf, "Pohádka", 1, 85, 14);
    expectAt(pdf, "Tankový prapor", 1, 10, 18);
    expectAt(pdf, "012 Válečné", 1, 130, 18);
    expectAt(pdf, "95 min.", 1, 125, 18, true);
}

TEST_F(OutputCommands, FilmListRunsOverPagesOnTheChosenPaper) {
    CCatalog big;
    big.fileName.assign(dir.file("big.rlo").c_str());
    std::vector<FilmSpec> films;
    std::vector<std::string> titles;
    for (int i = 0; i < 60; ++i)
        titles.push_back("Film" + std::to_string(i));
    for (const std::string& t : titles)
        films.push_back({t.c_str(), 0, 60, "Žánr", true});
    addCassette(big, 1, "Čtyři", films);
    ASSERT_TRUE(big.save());

    // A5 is 210 mm high: the limit 200 mm from the top; rows from 10 mm at 4 mm: 10, 14, ... 198: 48 a page.
    const std::string out = dir.file("a5.pdf");
    ASSERT_EQ(run(kPrintListCommand, {dir.file("big.rlo"), "--paper", "a5", "-o", out}), 0) << errors;
    const PdfText pdf = readPdf(out, dir.file("a5.html"));
    ASSERT_EQ(pdf.pageSizes.size(), 2u);
    EXPECT_NEAR(pdf.pageSizes[0].second, 210, 0.5);
    expectAt(pdf, "Film47", 1, 10, 10 + 47 * 4);
    expectAt(pdf, "Film48", 2, 10, 10);
    expectAt(pdf, "Film59", 2, 10, 10 + 11 * 4);
    EXPECT_NE(pdf.find("Žánr"), nullptr);
}

// Labels at the defaults: the first frame's corner at (10, 10) mm, the next 22 mm lower; titles 18 mm in
// and 1 mm down, rows 4.5 mm apart; start 3 mm in, genre 91 mm, length ending at 124 mm, SP/LP at 126 mm.
TEST_F(OutputCommands, LabelsPdfHasEveryTextInItsPlace) {
    const std::string out = dir.file("stitky.pdf");
    ASSERT_EQ(run(kPrintLabelsCommand, {catalogPath, "-o", out, "--paper", "Letter"}), 0) << errors;
    const PdfText pdf = readPdf(out, dir.file("stitky.html"));
    ASSERT_EQ(pdf.pageSizes.size(), 1u);
    EXPECT_NEAR(pdf.pageSizes[0].first, 215.9, 0.5);

    // The detail line lies step / 8 = 0.5 mm below the title line.
    expectAt(pdf, "Pelíšky", 1, 28, 11);
    expectAt(pdf, "00:00:00", 1, 13, 11.5);
    expectAt(pdf, "Komedie", 1, 101, 11.5);
    expectAt(pdf, "90min.", 1, 134, 11.5, true);
    expectAt(pdf, "SP", 1, 136, 11.5);
    expectAt(pdf, "Šíleně smutná princezna", 1, 28, 15.5);
    expectAt(pdf, "Pohádka", 1, 101, 16);
    expectAt(pdf, "LP", 1, 136, 16);
    expectAt(pdf, "Tankový prapor", 1, 28, 33);
    expectAt(pdf, "95min.", 1, 134, 33.5, true);
    // The turned numbers run down the right edge of each frame.
    for (const char* number : {"007", "012"}) {
        const Word* w = pdf.find(number);
        ASSERT_NE(w, nullptr) << number;
        // Turned clockwise, the cell lies left of its reference line at 153 mm.
        EXPECT_GT(w->xMin, 145.5);
        EXPECT_LT(w->xMax, 153.5);
    }
}

TEST_F(OutputCommands, EmptyCatalogueHasNoFilmListButOneEmptyLabelPage) {
    CCatalog empty;
    empty.fileName.assign(dir.file("empty.rlo").c_str());
    ASSERT_TRUE(empty.save());
    EXPECT_EQ(run(kPrintListCommand, {dir.file("empty.rlo"), "-o", dir.file("list.pdf")}), 1);
    EXPECT_NE(errors.find("nothing to print"), std::string::npos) << errors;
    EXPECT_FALSE(fileExists(dir.file("list.pdf")));

    ASSERT_EQ(run(kPrintLabelsCommand, {dir.file("empty.rlo"), "-o", dir.file("labels.pdf")}), 0) << errors;
    const PdfText pdf = readPdf(dir.file("labels.pdf"), dir.file("labels.html"));
    EXPECT_EQ(pdf.pageSizes.size(), 1u);
    EXPECT_TRUE(pdf.words.empty());
}

// Label margins that leave no room for one label: nothing is written, one line says why, exit 1.
TEST_F(OutputCommands, LabelsThatCannotFitPrintNothingAndExitWithOne) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    settings.applyDefaults();
    settings.labelMarginTop = 150;
    settings.labelMarginBottom = 140;
    ASSERT_TRUE(settings.saveFile(dir.file("tight.ini").c_str()));
    const std::string out = dir.file("labels.pdf");
    EXPECT_EQ(run(kPrintLabelsCommand, {catalogPath, "-o", out, "--settings", dir.file("tight.ini")}), 1);
    EXPECT_NE(errors.find("no label fits"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_FALSE(fileExists(out));

    // 7 mm less margin and one label fits on A4 (297 mm): the file is written.
    settings.labelMarginBottom = 127;
    ASSERT_TRUE(settings.saveFile(dir.file("fits.ini").c_str()));
    EXPECT_EQ(run(kPrintLabelsCommand, {catalogPath, "-o", out, "--settings", dir.file("fits.ini")}), 0)
        << errors;
    EXPECT_TRUE(fileExists(out));
}

// Progress goes to stderr only when it is a terminal: a file or a pipe gets only errors.
TEST_F(OutputCommands, NoProgressWhenStderrIsNoTerminal) {
    for (const Command* command : {&kPrintListCommand, &kPrintLabelsCommand}) {
        EXPECT_EQ(run(*command, {catalogPath, "-o", dir.file("out.pdf")}), 0) << errors;
        EXPECT_EQ(errors, "");
    }
}

// The export's UTF-8 conversion, which has its own table so the output layer needs no Qt, agrees with
// the program's codec on every byte.
TEST(ExportUtf8, AgreesWithTheCodecOnEveryByte) {
    for (int byte = 1; byte < 256; ++byte) {
        const char text[2] = {char(byte), 0};
        std::string converted;
        appendUtf8FromCp1250(converted, text);
        EXPECT_EQ(converted, fromCp1250(text).toUtf8().toStdString()) << "byte " << byte;
    }
}

} // namespace
