/*
 * Checks the printing of cassette labels by running printLabel and printLabels against a
 * RecordingDevice and comparing what it stored with expected coordinates, fonts, page numbers and
 * document calls. Coordinates are tenths of a millimetre and y falls down the page, so a limit of
 * -2770 lies 277 mm below the top. The first tests draw single labels and follow the LabelPosition
 * that the call moves; the LabelJob tests run whole jobs over a catalogue and watch page breaks,
 * the page count, progress and cancelling.
 */
#include "output/labelprint.h"

#include "tests/output/fixtures.h"
#include "tests/output/recordingdevice.h"
#include "tests/support/testname.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

using Text = RecordingDevice::Text;

// Film k starts k hours in and runs 5400 seconds, so the length is the same in every row while
// title, start and the SP/LP mark differ between neighbours. The films overlap by half an hour,
// which does not matter here: the expected layout depends on their count.
CCassette cassetteWith(int number, int filmCount) {
    CCassette cassette;
    cassette.number = number;
    for (int k = 0; k < filmCount; ++k)
        cassette.films.append(
            film(("Film " + std::to_string(k)).c_str(), k * 3600, k * 3600 + 5400, "Druh", k % 2 == 0));
    return cassette;
}

// Each expectation prints the text it belongs to, since one test checks dozens of fonts.
// Escapement is in tenths of a degree, so -900 is a quarter turn clockwise, while the orientation
// must stay 0 even then. Character set 238 is the Windows East European one.
void expectFont(const Text& t, int height, int weight, int escapement) {
    EXPECT_EQ(t.font.lfHeight, height) << t.text;
    EXPECT_EQ(t.font.lfWeight, weight) << t.text;
    EXPECT_EQ(t.font.lfEscapement, escapement) << t.text;
    EXPECT_EQ(t.font.lfOrientation, 0) << t.text;
    EXPECT_EQ(t.font.lfCharSet, 238) << t.text;
    EXPECT_STREQ(t.font.lfFaceName, "Arial") << t.text;
}

// One film count and the measures it must lead to. In the cases with films the step times the
// count is 180: four films get 45, ten get 18. The detail font is three quarters of the step,
// rounded down, as in 30 * 3 / 4 = 22.
struct LabelCase {
    int films;
    int step;       // title font height and row distance
    int detail;     // detail font height
    int detailDrop; // detail line below the title line
    // The length is right-aligned, so its x depends on the font: six bytes at height 27 measure 10
    // * 6 * 27 / 40 = 40, which puts the start at 1300.
    int lengthX;    // "90min." ending at x + 1240 in the recording device's metrics
};

class LabelLayout : public ::testing::TestWithParam<LabelCase> {};

// The label at the default margins: top-left corner (100, -100).
TEST_P(LabelLayout, EveryElementAtItsPlaceAndFont) {
    const LabelCase& c = GetParam();
    DefaultSettings settings;
    const CCassette cassette = cassetteWith(42, c.films);
    RecordingDevice dc;
    LabelPosition position{100, -100};
    printLabel(dc, &cassette, position, -2770, *settings);
    // The call leaves the position at the frame's bottom edge, 200 below where it began. The gap
    // before the next label is added by the job, not here.
    EXPECT_EQ(position.y, -300);

    ASSERT_EQ(dc.rects.size(), 1u);
    const RecordingDevice::Rect& frame = dc.rects[0];
    EXPECT_EQ(std::vector<int>({frame.left, frame.top, frame.right, frame.bottom, frame.ellipseWidth,
                                frame.ellipseHeight}),
              std::vector<int>({100, -100, 1550, -300, 50, 50}));

    // Five texts a film follow the number in a fixed order: title, start, genre, length, speed.
    // The indexing by 1 + 5 * k relies on this, so the size is asserted before a row is read.
    ASSERT_EQ(dc.texts.size(), size_t(1 + 5 * c.films));
    // "042" is 52 wide in the 70-unit font: centred on the mid-height, -200 + 26.
    const Text& number = dc.texts[0];
    EXPECT_EQ(number.text, "042");
    EXPECT_EQ(number.x, 1530);
    EXPECT_EQ(number.y, -174);
    expectFont(number, 70, 700, -900);

    for (int k = 0; k < c.films; ++k) {
        SCOPED_TRACE("film " + std::to_string(k));
        const Text* row = &dc.texts[1 + 5 * k];
        const int titleY = -110 - k * c.step;
        const int detailY = titleY - c.detailDrop;
        const std::string start = (k < 10 ? "0" : "") + std::to_string(k) + ":00:00";
        EXPECT_EQ(row[0].text, "Film " + std::to_string(k));
        EXPECT_EQ(std::make_pair(row[0].x, row[0].y), std::make_pair(280, titleY));
        expectFont(row[0], c.step, 700, 0);
        const std::string details[] = {start, "Druh", "90min.", k % 2 == 0 ? "SP" : "LP"};
        const int xs[] = {130, 1010, c.lengthX, 1360};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(row[1 + i].text, details[i]);
            EXPECT_EQ(std::make_pair(row[1 + i].x, row[1 + i].y), std::make_pair(xs[i], detailY))
                << details[i];
            expectFont(row[1 + i], c.detail, 400, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FilmCounts, LabelLayout,
                         ::testing::Values(LabelCase{0, 45, 33, 5, 0}, // frame and number only
                                           LabelCase{4, 45, 33, 5, 1340 - 49},
                                           LabelCase{5, 36, 27, 4, 1340 - 40},
                                           LabelCase{6, 30, 22, 3, 1340 - 33},
                                           LabelCase{10, 18, 13, 2, 1340 - 19}),
                         [](const auto& info) { return testNumber(info.param.films) + "Films"; });

TEST(Label, HoursAndMinutesAndTheLabelFontFace) {
    DefaultSettings settings;
    settings->showHoursMinutes = 1;
    settings->labelFontFace.assign("DejaVu Sans");
    const CCassette cassette = cassetteWith(5, 1);
    RecordingDevice dc;
    LabelPosition position{100, -100};
    printLabel(dc, &cassette, position, -2770, *settings);
    const Text* length = dc.find("1:30");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->x, 1340 - 33); // 4 bytes in the 33-unit font
    // The face from the settings must reach the turned cassette number as well as the film's row.
    for (const Text& t : dc.texts)
        EXPECT_STREQ(t.font.lfFaceName, "DejaVu Sans") << t.text;
}

TEST(Label, LabelThatReachesBelowTheLimitIsNotDrawnButMovesThePosition) {
    DefaultSettings settings;
    const CCassette cassette = cassetteWith(1, 2);
    RecordingDevice dc;
    LabelPosition fits{100, -300};
    printLabel(dc, &cassette, fits, -500, *settings); // bottom edge exactly on the limit
    EXPECT_EQ(dc.rects.size(), 1u);
    EXPECT_EQ(fits.y, -500);
    // One unit lower, the bottom edge would be -501, past the limit. The counts stay at one frame
    // and 1 + 5 * 2 = 11 texts from the first call.
    LabelPosition tooLow{100, -301};
    printLabel(dc, &cassette, tooLow, -500, *settings);
    EXPECT_EQ(dc.rects.size(), 1u);
    EXPECT_EQ(dc.texts.size(), 11u);
    EXPECT_EQ(tooLow.y, -501);

    // A null cassette neither draws nor moves the position, unlike a label that is too low.
    LabelPosition unchanged{100, -100};
    printLabel(dc, nullptr, unchanged, -500, *settings);
    EXPECT_EQ(unchanged.y, -100);
    EXPECT_EQ(dc.rects.size(), 1u);
}

// GoogleTest builds this fixture anew for each test, so margins changed in one test do not reach
// another.
class LabelJob : public ::testing::Test {
protected:
    LabelJob() {
        for (int i = 1; i <= 3; ++i)
            catalog.cassettes.append(cassetteWith(i, 1));
    }
    DefaultSettings settings;
    CCatalog catalog;
};

TEST_F(LabelJob, LabelsStackTwoMillimetresApart) {
    RecordingDevice dc;
    printLabels(dc, cassettesOf(catalog), *settings);
    ASSERT_EQ(dc.rects.size(), 3u);
    // Each top is 220 below the one before: 200 for the frame and 20 for the gap.
    EXPECT_EQ(dc.rects[0].top, -100);
    EXPECT_EQ(dc.rects[1].top, -320);
    EXPECT_EQ(dc.rects[2].top, -540);
    EXPECT_EQ(dc.find("003")->y, -540 - 100 + 26);
    EXPECT_EQ(dc.calls, (std::vector<std::string>{"startDoc stitky", "startPage", "endPage", "endDoc"}));
}

TEST_F(LabelJob, MarginsPlaceTheFirstLabel) {
    settings->labelMarginLeft = 25;
    settings->labelMarginTop = 5;
    RecordingDevice dc;
    printLabels(dc, {catalog.cassettes.getAt(0)}, *settings);
    ASSERT_EQ(dc.rects.size(), 1u);
    // Margins are in millimetres and the device counts tenths, so 25 becomes x = 250 and 5 becomes
    // y = -50.
    EXPECT_EQ(std::make_pair(dc.rects[0].left, dc.rects[0].top), std::make_pair(250, -50));
    EXPECT_EQ(dc.find("Film 0")->x, 250 + 180);
}

TEST_F(LabelJob, LabelThatNoLongerFitsStartsANewPage) {
    // The limit is the page height less the bottom margin: -(62 - 10) * 10 = -520. On a page of 61
    // mm the second label would end 10 units past the limit, so it moves to page 2 and starts at
    // the top margin again.
    struct Case {
        int pageHeightMm;
        std::vector<int> pageOfLabel;
        std::vector<int> topOfLabel;
    } cases[] = {
        // Limit -520: the second label ends exactly on it.
        {62, {1, 1, 2}, {-100, -320, -100}},
        // Limit -510: one label a page.
        {61, {1, 2, 3}, {-100, -100, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageHeightMm);
        RecordingDevice dc(c.pageHeightMm);
        printLabels(dc, cassettesOf(catalog), *settings);
        ASSERT_EQ(dc.rects.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(dc.rects[i].page, c.pageOfLabel[i]) << i;
            EXPECT_EQ(dc.rects[i].top, c.topOfLabel[i]) << i;
        }
        // The device stores page 0 for a text drawn between pages, so this catches a label drawn
        // after endPage and before the next startPage.
        for (const Text& t : dc.texts)
            EXPECT_NE(t.page, 0) << t.text << " drawn outside a page";
        EXPECT_EQ(dc.pages, c.pageOfLabel.back());
        EXPECT_EQ(dc.calls.back(), "endDoc");
    }
}

TEST_F(LabelJob, WhenNoLabelFitsNothingIsStartedAndTheJobSaysWhy) {
    // Page 25 mm: limit -150, above the first label's bottom edge at -300.
    RecordingDevice dc(25);
    // The job has to find out before startDoc that the first label cannot fit, or an empty
    // document would already be under way.
    EXPECT_EQ(printLabels(dc, cassettesOf(catalog), *settings), PrintResult::NothingFits);
    EXPECT_TRUE(dc.calls.empty());
    EXPECT_TRUE(dc.rects.empty());
    EXPECT_TRUE(dc.texts.empty());
    EXPECT_EQ(labelPageCount(25, cassettesOf(catalog), *settings), 0);

    // Page 40 mm: limit -300 is exactly the first label's bottom edge, so one label fits a page.
    RecordingDevice tight(40);
    EXPECT_EQ(printLabels(tight, cassettesOf(catalog), *settings), PrintResult::Printed);
    EXPECT_EQ(tight.pages, 3);
    EXPECT_EQ(tight.rects.size(), 3u);
}

TEST_F(LabelJob, NoCassettesGiveOneEmptyPageAndNullEntriesAreSkipped) {
    RecordingDevice empty;
    printLabels(empty, {}, *settings);
    // An empty list is not the same as NothingFits: it still makes a document.
    EXPECT_EQ(empty.calls, (std::vector<std::string>{"startDoc stitky", "startPage", "endPage", "endDoc"}));

    RecordingDevice dc;
    printLabels(dc, {catalog.cassettes.getAt(0), nullptr, catalog.cassettes.getAt(2)}, *settings);
    ASSERT_EQ(dc.rects.size(), 2u);
    // The null entry takes no room, so the third cassette sits at -320, directly below the first,
    // and not at -540.
    EXPECT_EQ(dc.rects[1].top, -320);
    EXPECT_NE(dc.find("003"), nullptr);
}

TEST_F(LabelJob, AbsurdMarginsFromAFileStillEnd) {
    // Ten times such a margin, its value in tenths of a millimetre, does not fit into 32 bits, so
    // the layout arithmetic has to cope with these extremes.
    settings->labelMarginTop = INT32_MIN;
    settings->labelMarginLeft = INT32_MAX;
    settings->labelMarginBottom = INT32_MAX;
    RecordingDevice dc;
    EXPECT_EQ(printLabels(dc, cassettesOf(catalog), *settings), PrintResult::NothingFits);
    EXPECT_TRUE(dc.calls.empty()); // the first label cannot fit: nothing is printed
}

// The page count the progress shows is worked out without drawing; it must be the job's own.
TEST_F(LabelJob, PageCountIsTheJobsOwn) {
    // At the default margins a page of 287 mm has 2670 units of room, and n labels need 220 * n -
    // 20. Twelve need 2620 and fit; thirteen need 2840 and take a second page, so those two cases
    // stand on either side of the break.
    struct Case {
        int pageHeightMm;
        int marginTop;
        int marginBottom;
        int cassettes;
        bool withNulls;
    } cases[] = {
        {287, 10, 10, 0, false}, {287, 10, 10, 1, false}, {287, 10, 10, 12, false},  {287, 10, 10, 13, false},
        {287, 10, 10, 40, true}, {62, 10, 10, 3, false},  {61, 10, 10, 5, true},     {40, 10, 10, 4, false},
        {287, 0, 0, 100, false}, {287, 50, 200, 9, true}, {100, -20, 10, 17, false}, {25, 10, 10, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageHeightMm << " mm, margins " << c.marginTop << "/"
                                        << c.marginBottom << ", " << c.cassettes << " cassettes");
        // The settings object is shared by the whole loop, so both margins are set for every case.
        settings->labelMarginTop = c.marginTop;
        settings->labelMarginBottom = c.marginBottom;
        CCatalog many;
        std::vector<CCassette*> list;
        for (int i = 0; i < c.cassettes; ++i) {
            // The film count runs from none to six and must not affect the page count, since the
            // frame keeps its height.
            list.push_back(many.cassettes.append(cassetteWith(i, i % 7)));
            if (c.withNulls && i % 3 == 0)
                list.push_back(nullptr);
        }
        RecordingDevice dc(c.pageHeightMm);
        const PrintResult result = printLabels(dc, list, *settings);
        EXPECT_EQ(labelPageCount(c.pageHeightMm, list, *settings), dc.pages);
        EXPECT_EQ(result == PrintResult::NothingFits, dc.pages == 0);
    }
}

// Progress hears of the start and of every page with the page count; a false answer aborts the document
// at once, and no page is started after it.
TEST_F(LabelJob, ProgressSeesEveryPageAndCancelAbortsTheDocument) {
    CCatalog many;
    for (int i = 0; i < 30; ++i)
        many.cassettes.append(cassetteWith(i, 2));
    // 287 mm page, default margins: 12 labels a page, 3 pages.
    std::vector<std::pair<int, int>> heard;
    RecordingDevice dc;
    const PrintResult done = printLabels(dc, cassettesOf(many), *settings, [&](int pages, int count) {
        heard.emplace_back(pages, count);
        return true;
    });
    EXPECT_EQ(done, PrintResult::Printed);
    // The first report comes before any page is finished and already carries the full count.
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(dc.calls.back(), "endDoc");

    // The answer turns false once stopAt pages are reported: 0 stops before the first page, 1
    // after the first, and 3 after the last, when the document must still be aborted and not
    // ended.
    for (int stopAt : {0, 1, 3}) {
        SCOPED_TRACE(stopAt);
        RecordingDevice cancelled;
        const PrintResult result = printLabels(cancelled, cassettesOf(many), *settings,
                                               [&](int pages, int) { return pages < stopAt; });
        EXPECT_EQ(result, PrintResult::Cancelled);
        EXPECT_EQ(cancelled.calls.back(), "abortDoc");
        EXPECT_EQ(std::count(cancelled.calls.begin(), cancelled.calls.end(), "endDoc"), 0);
        EXPECT_EQ(cancelled.pages, stopAt); // the page being made when Cancel came is the last
        EXPECT_FALSE(cancelled.inPage);
    }
}

} // namespace
