#include "output/export.h"

#include "tests/output/fixtures.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// "Pelíšky" and "Pohádky" in code page 1250.
const char* const kPelisky = "Pel\xED\x9Aky";
const char* const kPohadky = "Poh\xE1"
                             "dky";

struct PadCase {
    const char* text;
    int width;
    const char* expected;
};

class PadToWidth : public ::testing::TestWithParam<PadCase> {};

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
                                           PadCase{"", 0, ""}));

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
    ExportText() {
        first = addCassette(catalog, 7, kPohadky,
                            {film(kPelisky, 0, 5400, "Komedie"), film("Zorro", 5400, 5459, "Akční", false)});
        addCassette(catalog, 12, "", {film("Alien", 3661, 10000, "Sci-fi")});
        rows = filmsOf(catalog);
    }
    CCatalog catalog;
    CCassette* first = nullptr;
    std::vector<CFilm*> rows;
    ExportFormat tabs;
};

TEST_F(ExportText, TabFormByteForByte) {
    const std::string expected = std::string(kPelisky) + "\tKomedie\t90 min.\t" + kPohadky +
                                 "\t00:00:00\t01:30:00\r\n"
                                 "Zorro\tAkční\t0 min.\t" +
                                 kPohadky +
                                 "\t01:30:00\t01:30:59\r\n"
                                 // the empty label leaves two tabs side by side
                                 "Alien\tSci-fi\t105 min.\t\t01:01:01\t02:46:40\r\n";
    EXPECT_EQ(exportText(rows, catalog, tabs), expected);
}

TEST_F(ExportText, PaddedFormWithDefaultWidthsEndsInSpaces) {
    ExportFormat format;
    format.useTabs = 0;
    const std::string text = exportText({rows[0]}, catalog, format);
    const std::string expected = std::string(kPelisky) + std::string(48 - 7, ' ') + "Komedie" +
                                 std::string(16 - 7, ' ') + "90 min.   " + kPohadky +
                                 std::string(24 - 7, ' ') + "00:00:00    " + "01:30:00    " + "\r\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.size(), size_t(48 + 16 + 10 + 24 + 12 + 12 + 2));
}

TEST_F(ExportText, PaddedFormCutsToWidthMinusOneAndDropsZeroWidthColumns) {
    ExportFormat format;
    format.useTabs = 0;
    const uint8_t widths[6] = {0, 4, 3, 1, 9, 6};
    std::copy(widths, widths + 6, format.columnWidths);
    // Title gone; "Komedie" cut to "Kom"; "90 min." cut to "90"; label to nothing; start fits; end cut.
    EXPECT_EQ(exportText({rows[0]}, catalog, format), "Kom 90  00:00:00 01:30 \r\n");
}

TEST_F(ExportText, LengthIsAlwaysMinutesWhateverTheDisplaySetting) {
    DefaultSettings settings;
    settings->showHoursMinutes = 1;
    ExportFormat padded = settings->exportFormat;
    padded.useTabs = 0;
    for (const ExportFormat& format : {settings->exportFormat, padded}) {
        const std::string text = exportText({rows[0]}, catalog, format);
        EXPECT_NE(text.find("90 min."), std::string::npos) << text;
        EXPECT_EQ(text.find("1:30 "), std::string::npos) << text;
    }
}

TEST_F(ExportText, RowsVectorGivesTheOrderAndANullFilmEndsTheText) {
    EXPECT_EQ(exportText({rows[2], rows[0]}, catalog, tabs).substr(0, 6), "Alien\t");
    const std::string text = exportText({rows[2], rows[0], nullptr, rows[1]}, catalog, tabs);
    EXPECT_EQ(text.find("Zorro"), std::string::npos);
    EXPECT_EQ(text.rfind("\r\n"), text.size() - 2);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(exportText({nullptr, rows[0]}, catalog, tabs), "");
    EXPECT_EQ(exportText({}, catalog, tabs), "");
}

TEST_F(ExportText, FilmThatNoCassetteHoldsHasAnEmptyLabel) {
    CFilm stray = film("Stray", 0, 60);
    EXPECT_EQ(exportText({&stray}, catalog, tabs), "Stray\t\t1 min.\t\t00:00:00\t00:01:00\r\n");
}

TEST_F(ExportText, EveryLineEndsInCrLf) {
    const std::string text = exportText(rows, catalog, tabs);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
    }
}

TEST_F(ExportText, WriteExportWritesTheSameBytes) {
    TempDir dir;
    const std::string path = dir.file("out.txt");
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(writeExport(file, rows, catalog, tabs));
    std::fclose(file);
    const std::string expected = exportText(rows, catalog, tabs);
    const std::vector<unsigned char> bytes = readBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST_F(ExportText, WriteExportReportsANullFileAndAFullDisk) {
    EXPECT_FALSE(writeExport(nullptr, rows, catalog, tabs));
    FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(writeExport(full, rows, catalog, tabs));
    std::fclose(full);
}

} // namespace
