/*
 * Checks the text export from single padded fields up to whole files and the clipboard. A small
 * fixture catalogue supplies rows of film and cassette, which are written tab-separated or in
 * fixed-width columns. exportText gives the whole text and serves as the reference: the output by
 * line, by block and to a file is compared with it, and it is itself checked byte for byte against
 * literals. Texts are bytes in code page 1250 until the UTF-8 file or the UTF-16 clipboard form
 * converts them.
 */
#include "output/export.h"

#include "model/lengthtext.h"

#include "tests/output/fixtures.h"
#include "tests/support/tempdir.h"
#include "tests/support/testname.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// "Pelíšky" and "Pohádky" in code page 1250.
const char* const kPelisky = "Pel\xED\x9Aky";
// Split because "d" is a hex digit and would be taken into the escape \xE1.
const char* const kPohadky = "Poh\xE1"
                             "dky";

struct PadCase {
    const char* text;
    int width;
    const char* expected;
};

class PadToWidth : public ::testing::TestWithParam<PadCase> {};

// A field of width w keeps at most w - 1 bytes of text and fills up with spaces, so a column ends
// in at least one space and cannot run into the next. That is why "abcdef" loses its last letter
// at width 6 although it would fit. Width 0 has no room even for the space and gives nothing.
TEST_P(PadToWidth, FieldIsExactlyItsWidthWithASeparatingSpace) {
    const PadCase& c = GetParam();
    CText text(c.text);
    padToWidth(text, uint8_t(c.width));
    EXPECT_EQ(std::string(text.data()), std::string(c.expected));
    EXPECT_EQ(text.length(), c.width);
}

INSTANTIATE_TEST_SUITE_P(Cases, PadToWidth,
                         ::testing::Values(PadCase{"abc", 6, "abc   "},    // shorter: padded
                                           PadCase{"abcde", 6, "abcde "},  // width - 1: one space
                                           PadCase{"abcdef", 6, "abcde "}, // exactly width: cut
                                           PadCase{"abcdefghij", 6, "abcde "}, PadCase{"", 4, "    "},
                                           PadCase{"abc", 1, " "},
                                           PadCase{"abc", 0, ""}, // the column disappears
                                           PadCase{"", 0, ""}),
                         [](const auto& info) {
                             // Test names must differ from one another. The two cases with an
                             // empty text are told apart by their width.
                             return testName({info.param.text, "Width" + testNumber(info.param.width)});
                         });

// The cut counts bytes, which are whole characters in this code page: width 5 keeps four, ending
// in 0xED. 255 is the largest width a uint8_t holds, and it leaves 254 bytes of text and one
// space.
TEST(PadToWidthBytes, CutsCodePage1250BytesAndWidestWidth) {
    CText text(kPelisky);
    padToWidth(text, 5);
    EXPECT_EQ(std::string(text.data()), std::string("Pel\xED "));

    CText wide(std::string(300, 'x').c_str());
    padToWidth(wide, 255);
    EXPECT_EQ(std::string(wide.data()), std::string(254, 'x') + " ");
}

TEST(PadToWidthBytes, ConstructedEmptyTextIsPadded) {
    CText text;
    padToWidth(text, 3);
    EXPECT_EQ(std::string(text.data()), "   ");
}

class ExportText : public ::testing::Test {
protected:
    // Rows 0 and 1 belong to cassette 7, row 2 to cassette 12, whose label is empty. The rows
    // point into the catalogue, so the catalogue must stay in place as long as they are used. The
    // tabs format is left at its defaults, which means the tab-separated form.
    ExportText() {
        first = addCassette(catalog, 7, kPohadky,
                            {film(kPelisky, 0, 5400, "Komedie"), film("Zorro", 5400, 5459, "Akční", false)});
        addCassette(catalog, 12, "", {film("Alien", 3661, 10000, "Sci-fi")});
        rows = filmRowsOf(catalog);
    }
    CCatalog catalog;
    CCassette* first = nullptr;
    std::vector<FilmRow> rows;
    ExportFormat tabs;
};

TEST_F(ExportText, TabFormByteForByte) {
    // Lengths are cut to whole minutes, not rounded: Zorro runs 59 seconds and shows 0 min., and
    // Alien runs 10000 - 3661 = 6339 seconds, which is 105 minutes and 39 seconds.
    const std::string expected = std::string(kPelisky) + "\tKomedie\t90 min.\t" + kPohadky +
                                 "\t00:00:00\t01:30:00\r\n"
                                 "Zorro\tAkční\t0 min.\t" +
                                 kPohadky +
                                 "\t01:30:00\t01:30:59\r\n"
                                 // the empty label leaves two tabs side by side
                                 "Alien\tSci-fi\t105 min.\t\t01:01:01\t02:46:40\r\n";
    EXPECT_EQ(exportText(rows, tabs), expected);
}

TEST_F(ExportText, PaddedFormWithDefaultWidthsEndsInSpaces) {
    ExportFormat format;
    format.useTabs = 0;
    const std::string text = exportText({rows[0]}, format);
    const std::string expected = std::string(kPelisky) + std::string(48 - 7, ' ') + "Komedie" +
                                 std::string(16 - 7, ' ') + "90 min.   " + kPohadky +
                                 std::string(24 - 7, ' ') + "00:00:00    " + "01:30:00    " + "\r\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.size(), size_t(48 + 16 + 10 + 24 + 12 + 12 + 2));
}

TEST_F(ExportText, PaddedFormCutsToWidthMinusOneAndDropsZeroWidthColumns) {
    ExportFormat format;
    format.useTabs = 0;
    // In column order title, genre, length, label, start and end. Of the two spaces after "90" in
    // the result, the first closes the length column and the second is the whole label column of
    // width 1.
    const uint8_t widths[6] = {0, 4, 3, 1, 9, 6};
    std::copy(widths, widths + 6, format.columnWidths);
    // Title gone; "Komedie" cut to "Kom"; "90 min." cut to "90"; label to nothing; start fits; end cut.
    EXPECT_EQ(exportText({rows[0]}, format), "Kom 90  00:00:00 01:30 \r\n");
}

TEST_F(ExportText, LengthIsAlwaysMinutesWhateverTheDisplaySetting) {
    DefaultSettings settings;
    settings->showHoursMinutes = 1;
    ExportFormat padded = settings->exportFormat;
    padded.useTabs = 0;
    for (const ExportFormat& format : {settings->exportFormat, padded}) {
        const std::string text = exportText({rows[0]}, format);
        EXPECT_NE(text.find("90 min."), std::string::npos) << text;
        // The space after 1:30 matters: without it the search would hit the end position 01:30:00,
        // which belongs in the line.
        EXPECT_EQ(text.find("1:30 "), std::string::npos) << text;
    }
}

// A row without a film acts as an end mark: rows before it are written, rows after it are dropped,
// even valid ones. When it comes first, the text is empty, whether or not that row names a
// cassette.
TEST_F(ExportText, RowsVectorGivesTheOrderAndANullFilmEndsTheText) {
    EXPECT_EQ(exportText({rows[2], rows[0]}, tabs).substr(0, 6), "Alien\t");
    const std::string text = exportText({rows[2], rows[0], {}, rows[1]}, tabs);
    EXPECT_EQ(text.find("Zorro"), std::string::npos);
    EXPECT_EQ(text.rfind("\r\n"), text.size() - 2);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(exportText({{nullptr, first}, rows[0]}, tabs), "");
    EXPECT_EQ(exportText({}, tabs), "");
}

// The rows carry their cassettes: each line is its row's, in the rows' order and in both forms, and the
// row's own cassette is the one written, not the one the catalogue holds the film in.
TEST_F(ExportText, EachRowGivesItsLineWithItsOwnCassette) {
    const FilmRow a = rows[0], b = rows[1], c = rows[2];
    ExportFormat padded;
    padded.useTabs = 0;
    const std::vector<std::vector<FilmRow>> orders = {{a, b, c}, {c, a, b}, {b, c, a, c}, {}};
    for (const ExportFormat* format : {&tabs, &padded}) {
        for (const std::vector<FilmRow>& order : orders) {
            std::string lines;
            // Writing the rows singly and joining the lines must equal writing them together, so
            // no line may depend on its neighbours. The orders include a repeated row and an empty
            // list.
            for (const FilmRow& row : order)
                lines += exportText({row}, *format);
            SCOPED_TRACE(testing::Message() << order.size() << " rows, tabs " << int(format->useTabs));
            EXPECT_EQ(exportText(order, *format), lines);
        }
    }
    EXPECT_EQ(exportText({{c.film, first}}, tabs), "Alien\tSci-fi\t105 min.\tPoh\xE1"
                                                   "dky\t01:01:01\t02:46:40\r\n");
    EXPECT_EQ(exportText({c, {nullptr, first}, a}, tabs),
              "Alien\tSci-fi\t105 min.\t\t01:01:01\t02:46:40\r\n");
}

TEST_F(ExportText, RowWithoutACassetteHasAnEmptyLabel) {
    CFilm stray = film("Stray", 0, 60);
    EXPECT_EQ(exportText({{&stray, nullptr}}, tabs), "Stray\t\t1 min.\t\t00:00:00\t00:01:00\r\n");
    // This film does sit on a labelled cassette in the catalogue. The label stays empty all the
    // same, because the row's null cassette decides.
    EXPECT_EQ(exportText({{rows[0].film, nullptr}}, tabs),
              std::string(kPelisky) + "\tKomedie\t90 min.\t\t00:00:00\t01:30:00\r\n");
}

TEST_F(ExportText, EveryLineEndsInCrLf) {
    const std::string text = exportText(rows, tabs);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
    }
}

TEST_F(ExportText, WriteExportWritesTheSameBytes) {
    TempDir dir;
    const std::string path = dir.file("out.txt");
    // Opened in binary mode so that the line ends reach the file unchanged. The file is closed
    // before it is read back, since written bytes may still be waiting in its buffer.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(writeExport(file, ExportLines(rows, tabs)));
    std::fclose(file);
    const std::string expected = exportText(rows, tabs);
    const std::vector<unsigned char> bytes = readBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST_F(ExportText, WriteExportInUtf8ConvertsEveryByteOfTheSameText) {
    TempDir dir;
    const std::string path = dir.file("utf8.txt");
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The middle film's genre is UTF-8 in this source; as code page 1250 bytes it is another text.
    const std::vector<FilmRow> two = {rows[0], rows[2]};
    EXPECT_TRUE(writeExport(file, ExportLines(two, tabs), ExportEncoding::Utf8));
    std::fclose(file);
    const std::vector<unsigned char> bytes = readBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "Pelíšky\tKomedie\t90 min.\tPohádky\t00:00:00\t01:30:00\r\n"
              "Alien\tSci-fi\t105 min.\t\t01:01:01\t02:46:40\r\n");
}

// Positions and lengths are written without snprintf for the common range; every int32 must still come
// out as the model's own formatting gives it.
TEST_F(ExportText, PositionsAndLengthsAsTheModelFormatsThem) {
    // The values sit on both sides of the points where the text changes width: 35999 is 9:59:59,
    // 359999 is 99:59:59 and 360000 is 100:00:00. Paired with the extreme ends they also give
    // lengths beyond 32 bits, such as INT32_MAX - INT32_MIN = 4294967295 seconds.
    const int32_t seconds[] = {0,      9,       59, 60,  3599,  3600,      35999,     36000,         359999,
                               360000, 3600000, -1, -59, -3600, INT32_MAX, INT32_MIN, INT32_MIN + 1, 1234567};
    for (const int32_t start : seconds) {
        for (const int32_t end : {int32_t(0), int32_t(5400), INT32_MAX, INT32_MIN}) {
            CFilm f = film("", start, end);
            // Two buffers, because both formatted positions are used in one expression and a
            // shared one could be overwritten by the second call.
            char a[16];
            char b[16];
            const std::string expected = "\t\t" + formatLength(filmMinutes(f), false, " min.") + "\t\t" +
                                         formatTapePosition(start, a) + "\t" + formatTapePosition(end, b) +
                                         "\r\n";
            EXPECT_EQ(exportText({{&f, nullptr}}, tabs), expected) << start << " " << end;
        }
    }
}

TEST_F(ExportText, LinesComeOneAtATimeAndARefusalStops) {
    std::vector<std::string> lines;
    const ExportLines export_(rows, tabs);
    EXPECT_TRUE(export_.forEach([&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    }));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0] + lines[1] + lines[2], exportText(rows, tabs));

    int handed = 0;
    // The callback accepts the first line and refuses the second. forEach must then stop and
    // return false, so the third line is not handed over and the counter stays at 2.
    EXPECT_FALSE(export_.forEach([&](std::string_view) { return ++handed < 2; }));
    EXPECT_EQ(handed, 2);
}

// A block is closed at a line end once it has reached the size asked for, so 100 is a minimum, and
// the last block alone may be shorter. The first two lines make 51 + 48 = 99 bytes, one too few,
// so the third has to join them.
TEST_F(ExportText, BlocksHoldWholeLinesAndGiveTheSameText) {
    std::vector<FilmRow> many;
    for (int i = 0; i < 40; ++i)
        many.insert(many.end(), rows.begin(), rows.end());
    const ExportLines lines(many, tabs);
    std::vector<std::string> blocks;
    EXPECT_TRUE(lines.forEachBlock(100, [&](std::string_view block) {
        blocks.emplace_back(block);
        return true;
    }));
    ASSERT_GT(blocks.size(), 2u);
    std::string joined;
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].substr(blocks[i].size() - 2), "\r\n") << i;
        if (i + 1 < blocks.size()) {
            EXPECT_GE(blocks[i].size(), 100u) << i;
        }
        joined += blocks[i];
    }
    std::string lineByLine;
    lines.forEach([&](std::string_view line) {
        lineByLine += line;
        return true;
    });
    EXPECT_EQ(joined, lineByLine);
    EXPECT_EQ(lineByLine.size(), 40 * exportText(rows, tabs).size());

    int handed = 0;
    EXPECT_FALSE(lines.forEachBlock(100, [&](std::string_view) { return ++handed < 2; }));
    EXPECT_EQ(handed, 2);
}

// The clipboard gets the export's text with LF line ends, in UTF-16, filled to exactly the length given.
TEST_F(ExportText, ClipboardTextHasLfLineEndsAndItsExactLength) {
    const ExportLines lines(rows, tabs);
    // The length counts UTF-16 units without a terminator. Each byte of the export gives one unit
    // except the CRs, which are dropped: 141 bytes in three lines become 138 units. The caller
    // must provide at least that many, as writeClipboardText is given no size.
    const size_t length = clipboardTextLength(lines);
    std::u16string text(length + 1, u'#'); // one unit more, to see nothing is written past the length
    writeClipboardText(lines, text.data());
    EXPECT_EQ(text.back(), u'#');
    text.pop_back();
    EXPECT_EQ(
        text,
        u"Pelíšky\tKomedie\t90 min.\tPohádky\t00:00:00\t01:30:00\n"
        u"Zorro\tAk\u00C4\u0164n\u0102\u00AD\t0 min.\tPohádky\t01:30:00\t01:30:59\n" // UTF-8 bytes as 1250
        u"Alien\tSci-fi\t105 min.\t\t01:01:01\t02:46:40\n");
    EXPECT_EQ(text.find(u'\r'), std::u16string::npos);

    const std::vector<FilmRow> noRows;
    const ExportLines none(noRows, tabs);
    EXPECT_EQ(clipboardTextLength(none), 0u);
}

// A short export may still sit in the stream's buffer when the last line is handed over, so the
// error of a full disk shows only if writeExport flushes before it answers.
TEST_F(ExportText, WriteExportReportsANullFileAndAFullDisk) {
    EXPECT_FALSE(writeExport(nullptr, ExportLines(rows, tabs)));
    FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(writeExport(full, ExportLines(rows, tabs)));
    std::fclose(full);
}

} // namespace
