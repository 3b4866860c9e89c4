/*
 * Checks the printed film list by drawing it on a RecordingDevice, which keeps the page, position,
 * font and string of each text and the order of the document and page calls. Films go into a
 * CCatalog, filmRowsOf turns them into rows, and printFilmList prints those rows under a
 * DefaultSettings record that a test may change first. printFilmPage draws one page from a given
 * row and returns the row where the next page starts. The last tests hold the page estimate, the
 * undrawn pagination and the progress callback to expected counts or to a real job. Positions are
 * in tenths of a millimetre, with y falling below zero down the page, while margins and page
 * heights are in millimetres.
 */
#include "output/filmlistprint.h"

#include "tests/output/fixtures.h"
#include "tests/output/recordingdevice.h"
#include "tests/support/testname.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

using Text = RecordingDevice::Text;

// GoogleTest builds a new fixture object for each test, so a margin or column changed in one test
// never reaches another.
class FilmListPrint : public ::testing::Test {
protected:
    FilmListPrint() {
        catalog.fileName.assign("/home/jan/filmy.rlo");
        // The label is split after \xE1 because a hex escape takes in every hex digit that
        // follows, and the d of "dky" would be read as part of it. Each accented letter is one
        // byte, which the expected widths rely on, since the device measures by byte.
        addCassette(catalog, 7,
                    "Poh\xE1"
                    "dky",
                    {film("Pel\xED\x9A"
                          "ky",
                          0, 5400, "Komedie"),
                     film("Zorro", 5400, 5459, "Akce")});
        // Starts at 3661 s and ends at 10000 s: the 6339 s between are 105 whole minutes, or 1:45,
        // the two forms the length test expects. The empty label serves the cassette column test.
        addCassette(catalog, 12, "", {film("Alien", 3661, 10000, "Sci-fi")});
        // Taken only after both cassettes are in, giving Pelíšky, Zorro and Alien as rows 0, 1 and
        // 2; the tests pick films by these indexes.
        rows = filmRowsOf(catalog);
    }

    // Matches y exactly and keeps the drawing order. It finds a whole row only while the column
    // fonts are as tall as the title's, because with a taller title the other texts are drawn
    // lower to share its baseline.
    std::vector<Text> textsAtY(const RecordingDevice& dc, int page, int y) {
        std::vector<Text> row;
        for (const Text& t : dc.textsOnPage(page))
            if (t.y == y)
                row.push_back(t);
        return row;
    }

    DefaultSettings settings;
    CCatalog catalog;
    // Holds plain pointers to the films and cassettes inside catalog, so catalog has to outlive it
    // and keep those items.
    std::vector<FilmRow> rows;
};

// Default layout: left margin 10 mm, columns at 0, 750, 1150 (right edge), 1200, 1500, 1650; the first row
// 10 mm down; rows stepped by the 40-unit title font.
TEST_F(FilmListPrint, FirstRowHasEveryColumnAtItsPositionAndFont) {
    RecordingDevice dc;
    printFilmList(dc, rows, catalog, *settings);

    const std::vector<Text> row = textsAtY(dc, 1, -100);
    // An ASSERT, because the loop below indexes expected by the size of row and would run past its
    // six entries if more texts were drawn.
    ASSERT_EQ(row.size(), 6u);
    struct Expected {
        int x;
        std::string text;
        int weight;
    };
    const Expected expected[] = {
        {100,
         "Pel\xED\x9A"
         "ky",
         700},
        {850, "Komedie", 400},
        {1250 - 70, "90 min.", 400},
        {1300,
         "007  Poh\xE1"
         "dky",
         400},
        {1600, "00:00:00", 400},
        {1750, "01:30:00", 400},
    };
    for (size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row[i].x, expected[i].x);
        EXPECT_EQ(row[i].text, expected[i].text);
        EXPECT_EQ(row[i].font.lfHeight, 40);
        EXPECT_EQ(row[i].font.lfWeight, expected[i].weight);
        EXPECT_STREQ(row[i].font.lfFaceName, "Times New Roman");
    }
    EXPECT_EQ(textsAtY(dc, 1, -140).front().text, "Zorro");
    EXPECT_EQ(textsAtY(dc, 1, -180).front().text, "Alien");
    EXPECT_EQ(dc.calls,
              (std::vector<std::string>{"startDoc /home/jan/filmy.rlo", "startPage", "endPage", "endDoc"}));
    EXPECT_TRUE(dc.rects.empty());
}

TEST_F(FilmListPrint, LengthIsRightAlignedInEitherForm) {
    struct Case {
        int hoursMinutes;
        const char* text;
    } cases[] = {{0, "105 min."}, {1, "1:45"}};
    // Only the settings flag changes between the cases. "105 min." has 8 bytes and starts at 1250
    // - 80 = 1170, "1:45" has 4 and starts at 1210.
    for (const Case& c : cases) {
        settings->showHoursMinutes = uint8_t(c.hoursMinutes);
        RecordingDevice dc;
        printFilmList(dc, {rows[2]}, catalog, *settings);
        const Text* length = dc.find(c.text);
        ASSERT_NE(length, nullptr) << c.text;
        // Ends at the column position whatever its width: width = 10 per byte at height 40.
        EXPECT_EQ(length->x + 10 * int(std::string(c.text).size()), 1250) << c.text;
    }
}

TEST_F(FilmListPrint, EmptyLabelPrintsNumberAndTwoSpacesAndStrayFilmNoCassette) {
    CFilm stray = film("Stray", 0, 60);
    RecordingDevice dc;
    // The second row pairs a film with a null cassette. The cassette column is then skipped
    // altogether, which leaves five texts and nothing at x 1300, unlike an empty label, which
    // still prints its number.
    printFilmList(dc, {rows[2], {&stray, nullptr}}, catalog, *settings);
    const std::vector<Text> alien = textsAtY(dc, 1, -100);
    ASSERT_EQ(alien.size(), 6u);
    EXPECT_EQ(alien[3].text, "012  ");
    EXPECT_EQ(alien[3].x, 1300);
    const std::vector<Text> strayRow = textsAtY(dc, 1, -140);
    ASSERT_EQ(strayRow.size(), 5u);
    for (const Text& t : strayRow)
        EXPECT_NE(t.x, 1300) << t.text;
}

// With a 60-unit title the rows lie at -100, -160 and -220. The 90-unit genre is drawn at its own
// size but does not push the rows apart.
TEST_F(FilmListPrint, TitleFontAloneSetsTheRowStep) {
    settings->printColumns[kColumnTitle].font.lfHeight = 60;
    settings->printColumns[kColumnGenre].font.lfHeight = 90;
    RecordingDevice dc;
    printFilmList(dc, rows, catalog, *settings);
    EXPECT_EQ(dc.find("Zorro")->y, -160);
    EXPECT_EQ(dc.find("Alien")->y, -220);
    EXPECT_EQ(dc.find("Akce")->font.lfHeight, 90);
}

TEST_F(FilmListPrint, UntickedColumnsAreLeftOut) {
    settings->printColumns[kColumnGenre].isPrinted = 0;
    settings->printColumns[kColumnCassette].isPrinted = 0;
    settings->printColumns[kColumnEnd].isPrinted = 0;
    RecordingDevice dc;
    printFilmList(dc, rows, catalog, *settings);
    // Title, length and start remain, each at its usual place: the start is still at 100 + 1500 =
    // 1600, so a missing column does not pull the others to the left.
    const std::vector<Text> row = textsAtY(dc, 1, -100);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0].x, 100);
    EXPECT_EQ(row[1].text, "90 min.");
    EXPECT_EQ(row[2].x, 1600);

    // Without the title column the rows keep the title font's spacing.
    settings->printColumns[kColumnTitle].isPrinted = 0;
    RecordingDevice untitled;
    printFilmList(untitled, rows, catalog, *settings);
    EXPECT_EQ(untitled.find("Zorro"), nullptr);
    // The end column is still off, so this text is Zorro's start, 5400 s, on the second row: -100
    // - 40 = -140.
    EXPECT_EQ(untitled.find("01:30:00")->y, -140);
}

TEST_F(FilmListPrint, ManyFilmsRunOverPagesEachStartingAtTheTopMargin) {
    CCatalog big;
    CCassette cassette;
    for (int i = 0; i < 20; ++i)
        cassette.films.append(film(("Film " + std::to_string(i)).c_str(), 0, 60));
    big.cassettes.append(cassette);
    const std::vector<FilmRow> films = filmRowsOf(big);

    // Page 50 mm, bottom margin 10: limit -400. Top margin 15: rows at -150, -190, ..., -390: 7 a page.
    settings->listMarginTop = 15;
    RecordingDevice dc(50);
    printFilmList(dc, films, big, *settings);
    ASSERT_EQ(dc.pages, 3);
    // Runs on across the pages, so a film lost or repeated at a page break shows up as a wrong
    // title.
    int next = 0;
    const int perPage[] = {7, 7, 6};
    for (int page = 1; page <= 3; ++page) {
        std::vector<Text> titles;
        for (const Text& t : dc.textsOnPage(page))
            if (t.x == 100)
                titles.push_back(t);
        ASSERT_EQ(int(titles.size()), perPage[page - 1]) << "page " << page;
        EXPECT_EQ(titles.front().y, -150) << "page " << page;
        for (const Text& t : titles)
            EXPECT_EQ(t.text, "Film " + std::to_string(next++));
    }
    EXPECT_EQ(dc.calls.front(), "startDoc ");
    EXPECT_EQ(dc.calls.back(), "endDoc");
}

TEST_F(FilmListPrint, RowOnTheBottomLimitGoesToTheNextPage) {
    // Page 30 mm, bottom margin 10: limit -200. Top margin 12: rows at -120 and -160; a row whose top is
    // exactly on the limit is not above it and waits for the next page.
    settings->listMarginTop = 12;
    RecordingDevice dc(30);
    // Rows 0 and 1 fit; the third would start at -120 - 80 = -200. The result, 2, is the index of
    // the first row not printed, from which the next page has to start.
    const int next = printFilmPage(dc, rows, 0, *settings);
    EXPECT_EQ(next, 2);
    EXPECT_EQ(dc.find("Zorro")->y, -160);
    EXPECT_EQ(dc.find("Alien"), nullptr);
}

TEST_F(FilmListPrint, SelectionAlonePrintsInListOrder) {
    RecordingDevice dc;
    printFilmList(dc, {rows[2], rows[0]}, catalog, *settings);
    ASSERT_NE(dc.find("Alien"), nullptr);
    EXPECT_EQ(dc.find("Alien")->y, -100);
    EXPECT_EQ(dc.find("Pel\xED\x9A"
                      "ky")
                  ->y,
              -140);
    EXPECT_EQ(dc.find("Zorro"), nullptr);
}

// The document is opened and closed without any page between, so an empty selection makes zero
// pages.
TEST_F(FilmListPrint, EmptySelectionPrintsNoPage) {
    RecordingDevice dc;
    printFilmList(dc, {}, catalog, *settings);
    EXPECT_EQ(dc.calls, (std::vector<std::string>{"startDoc /home/jan/filmy.rlo", "endDoc"}));
}

TEST_F(FilmListPrint, PageThatTakesNoRowEndsTheJob) {
    // Bottom margin 45 of a 50 mm page: the limit -50 lies above the first row at -100.
    settings->listMarginBottom = 45;
    RecordingDevice dc(50);
    printFilmList(dc, rows, catalog, *settings);
    EXPECT_EQ(dc.calls,
              (std::vector<std::string>{"startDoc /home/jan/filmy.rlo", "startPage", "endPage", "endDoc"}));
    EXPECT_TRUE(dc.texts.empty());
    RecordingDevice page(50);
    // Getting back the start index means that the page took nothing. A job that went on from there
    // would start the same page forever, so it has to stop after one.
    EXPECT_EQ(printFilmPage(page, rows, 1, *settings), 1);
}

TEST_F(FilmListPrint, NullFilmEndsTheJobAndStartPastTheEndPrintsNothing) {
    RecordingDevice dc;
    // The empty braces make a row with a null film. The row before it is printed, and Zorro after
    // it is not, although the page has room.
    printFilmList(dc, {rows[0], {}, rows[1]}, catalog, *settings);
    EXPECT_EQ(dc.pages, 1);
    EXPECT_EQ(dc.find("Zorro"), nullptr);
    ASSERT_NE(dc.find("Komedie"), nullptr);

    RecordingDevice past;
    // A start equal to the row count, or a negative one, comes back unchanged and makes no device
    // call, not even startPage.
    EXPECT_EQ(printFilmPage(past, rows, 3, *settings), 3);
    EXPECT_EQ(printFilmPage(past, rows, -1, *settings), -1);
    EXPECT_TRUE(past.calls.empty());
}

TEST_F(FilmListPrint, AbsurdMarginsFromAFileNeitherOverflowNorLoop) {
    settings->listMarginTop = INT32_MIN;
    settings->listMarginLeft = INT32_MAX;
    settings->listMarginBottom = INT32_MIN;
    RecordingDevice dc;
    printFilmList(dc, rows, catalog, *settings);
    EXPECT_EQ(dc.pages, 1);
    // Three rows of six columns: the huge negative bottom margin puts the limit far below, so no
    // row is held back.
    EXPECT_EQ(dc.texts.size(), 18u);
    EXPECT_EQ(dc.find("Alien")->x, INT32_MAX); // kept at the edge of int, not wrapped
    // Alien is the third row, 80 units below the first, yet sits at the same edge: the row offset
    // has to be added before the value is limited to int, or y would be INT32_MAX - 80.
    EXPECT_EQ(dc.find("Alien")->y, INT32_MAX);
}

// Page height and margins are in millimetres, lineHeight in tenths of a millimetre; pages is the
// expected result.
struct EstimateCase {
    int pageHeightMm;
    int lineHeight;
    int marginTop;
    int marginBottom;
    int films;
    int pages;
};

class EstimatePages : public ::testing::TestWithParam<EstimateCase> {};

// The expected counts follow 1 + films / rows per page in whole numbers: 1000 / 69 is 14, so 15
// pages. No films, no line height or no room all give 1. This is coarser than the real pagination,
// which makes no page for an empty list.
TEST_P(EstimatePages, RowsPerPageFromTheMargins) {
    const EstimateCase& c = GetParam();
    DefaultSettings settings;
    settings->listMarginTop = c.marginTop;
    settings->listMarginBottom = c.marginBottom;
    EXPECT_EQ(estimateFilmListPages(c.pageHeightMm, c.lineHeight, *settings, c.films), c.pages);
}

// 297 mm less 20 of margins at 4 mm a line: 10 x 277 / 40 = 69 rows a page.
INSTANTIATE_TEST_SUITE_P(
    Cases, EstimatePages,
    ::testing::Values(EstimateCase{297, 40, 10, 10, 0, 1}, EstimateCase{297, 40, 10, 10, 68, 1},
                      EstimateCase{297, 40, 10, 10, 69, 2}, // an exact multiple adds a page
                      EstimateCase{297, 40, 10, 10, 1000, 15},
                      EstimateCase{297, 0, 10, 10, 1000, 1},    // no line height
                      EstimateCase{297, -5, 10, 10, 1000, 1},   //
                      EstimateCase{297, 40, 200, 100, 1000, 1}, // no room at all
                      EstimateCase{20, 40, 10, 10, 1000, 1},
                      EstimateCase{297, 1, 0, 0, INT32_MAX, 1 + INT32_MAX / 2970}),
    [](const auto& info) {
        // GoogleTest needs each parameter name to be unique and made of letters, digits and
        // underscores, so all the inputs go into it and a value such as -5 cannot be used as it
        // stands.
        const EstimateCase& c = info.param;
        return testName({"Page" + testNumber(c.pageHeightMm) + "mm", "Line" + testNumber(c.lineHeight),
                         "Margins" + testNumber(c.marginTop), testNumber(c.marginBottom),
                         testNumber(c.films) + "Films"});
    });

} // namespace

namespace {

// The pagination the progress and the preview use is worked out without drawing; its page count and where
// each page begins must be the job's own, also at the edges: exact multiples, a title font that sets
// another step, a page that takes no row, a null film.
TEST(FilmListPageCount, IsTheJobsOwn) {
    // At 287 mm, margins of 10 and a 40-unit title, row tops run from -100 while above -2770,
    // which is 67 rows. Hence the pairs 67 and 68, 134 and 135 on either side of a full page. A
    // null at 70 falls on the second page, after three of its rows.
    struct Case {
        int pageHeightMm;
        int marginTop;
        int marginBottom;
        int titleHeight;
        int films;
        int nullAt; // -1: none
    } cases[] = {
        {287, 10, 10, 40, 0, -1},   {287, 10, 10, 40, 1, -1},   {287, 10, 10, 40, 67, -1},
        {287, 10, 10, 40, 68, -1},  {287, 10, 10, 40, 134, -1}, {287, 10, 10, 40, 135, -1},
        {50, 15, 10, 40, 20, -1},   {50, 15, 10, 40, 21, -1},   {30, 12, 10, 40, 5, -1},
        {287, 10, 10, 97, 300, -1}, {287, 10, 10, -55, 90, -1}, {50, 10, 45, 40, 9, -1},
        {287, 10, 10, 40, 200, 70}, {287, 10, 10, 40, 5, 0},    {287, 0, 0, 1, 10000, -1},
        {287, 10, 10, 0, 30, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.pageHeightMm << " mm, margins " << c.marginTop << "/" << c.marginBottom
                     << ", title " << c.titleHeight << ", " << c.films << " films, null at " << c.nullAt);
        DefaultSettings settings;
        settings->listMarginTop = c.marginTop;
        settings->listMarginBottom = c.marginBottom;
        settings->printColumns[kColumnTitle].font.lfHeight = c.titleHeight;
        CCatalog catalog;
        CCassette cassette;
        for (int i = 0; i < c.films; ++i)
            cassette.films.append(film("F", 0, 60));
        catalog.cassettes.append(cassette);
        std::vector<FilmRow> films = filmRowsOf(catalog);
        if (c.nullAt >= 0)
            films[size_t(c.nullAt)] = FilmRow();
        RecordingDevice dc(c.pageHeightMm);
        printFilmList(dc, films, catalog, *settings);
        // A separate device gives the pagination its page height and keeps dc's record purely that
        // of the job.
        RecordingDevice counter(c.pageHeightMm);
        EXPECT_EQ(filmListPageCount(counter, films, *settings), dc.pages);
        // The preview draws a page alone from where the pagination says it begins: the job's own page.
        const FilmListPages pages = paginateFilmList(counter, films, *settings);
        // Pages count from 0 in the pagination and from 1 on the device, hence page + 1. Each lone
        // page is its device's page 1.
        for (int page = 0; page < pages.count; ++page) {
            RecordingDevice alone(c.pageHeightMm);
            printFilmPage(alone, films, pages.firstRow(page), *settings);
            EXPECT_EQ(alone.pages, 1);
            EXPECT_EQ(alone.pageContent(1), dc.pageContent(page + 1)) << "page " << page + 1;
        }
    }
}

TEST(FilmListProgress, SeesEveryPageAndCancelAbortsTheDocument) {
    DefaultSettings settings;
    CCatalog catalog;
    CCassette cassette;
    for (int i = 0; i < 150; ++i) // 67 rows a page: 3 pages
        cassette.films.append(film(("Film " + std::to_string(i)).c_str(), 0, 60));
    catalog.cassettes.append(cassette);
    const std::vector<FilmRow> films = filmRowsOf(catalog);

    std::vector<std::pair<int, int>> heard;
    RecordingDevice dc;
    EXPECT_EQ(printFilmList(dc, films, catalog, *settings,
                            [&](int pages, int count) {
                                heard.emplace_back(pages, count);
                                return true;
                            }),
              PrintResult::Printed);
    // The callback is heard once before the first page and then after each finished page, with the
    // total known from the start.
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(dc.calls.back(), "endDoc");

    // Returning false cancels at the call where pages reaches stopAt: 0 stops before any page, 2
    // before film 134 opens the third, and 3 still aborts the document although every page is
    // drawn.
    for (int stopAt : {0, 2, 3}) {
        SCOPED_TRACE(stopAt);
        RecordingDevice cancelled;
        EXPECT_EQ(printFilmList(cancelled, films, catalog, *settings,
                                [&](int pages, int) { return pages < stopAt; }),
                  PrintResult::Cancelled);
        EXPECT_EQ(cancelled.calls.back(), "abortDoc");
        EXPECT_EQ(std::count(cancelled.calls.begin(), cancelled.calls.end(), "endDoc"), 0);
        EXPECT_EQ(cancelled.pages, stopAt);
        // Nothing of a page after the cancel was drawn.
        EXPECT_EQ(cancelled.find("Film " + std::to_string(67 * stopAt)), nullptr);
    }
}

} // namespace
