#include "output/fittext.h"

#include "output/filmlistprint.h"
#include "output/labelprint.h"
#include "tests/output/fixtures.h"
#include "tests/output/recordingdevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Text = RecordingDevice::Text;

// The recording device's width of a text in its own font.
int widthOf(const Text& t) {
    return int(10 * t.text.size() * std::abs(t.font.lfHeight) / 40);
}

bool isCutFrom(const std::string& printed, const std::string& whole) {
    return printed.size() >= 1 && printed.back() == kEllipsis[0] &&
           whole.compare(0, printed.size() - 1, printed, 0, printed.size() - 1) == 0 &&
           printed.size() - 1 < whole.size();
}

// Every text of a row ends at least kFieldGap before the next text of that row begins.
void expectNoOverlap(std::vector<Text> row) {
    std::sort(row.begin(), row.end(), [](const Text& a, const Text& b) { return a.x < b.x; });
    for (size_t i = 0; i + 1 < row.size(); ++i)
        EXPECT_LE(row[i].x + widthOf(row[i]), row[i + 1].x - kFieldGap)
            << "\"" << row[i].text << "\" runs into \"" << row[i + 1].text << "\"";
}

TEST(FitText, WholeWhenItFitsElseCutWithAnEllipsis) {
    RecordingDevice dc;
    LogFontA font;
    font.lfHeight = 40; // 10 a byte
    dc.selectFont(font);
    const std::string pohadky = "Poh\xE1"
                                "dky";
    struct Case {
        std::string text;
        int width;
        std::string fitted;
    } cases[] = {
        {pohadky, 70, pohadky},
        {pohadky, 69, pohadky.substr(0, 5) + kEllipsis},
        {pohadky, 10, kEllipsis},
        {pohadky, 9, ""},
        {"Dva  slova", 60, std::string("Dva") + kEllipsis}, // no blanks before the dots
        {"", 0, ""},
        {"abc", -5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitText(dc, c.text.c_str(), c.width), c.fitted) << c.text << " in " << c.width;
    EXPECT_EQ(fitText(dc, nullptr, 100), "");
}

class FilmListFit : public ::testing::Test {
protected:
    std::vector<Text> firstRow(RecordingDevice& dc) {
        printFilmList(dc, filmRowsOf(catalog), catalog, *settings);
        std::vector<Text> row;
        for (const Text& t : dc.texts)
            if (t.page == 1 && t.y >= -120)
                row.push_back(t);
        return row;
    }
    DefaultSettings settings;
    CCatalog catalog;
};

// At the defaults a title has 75 mm, a genre runs to the length's left edge, a label 30 mm less its
// number; every one of them longer than that is cut.
TEST_F(FilmListFit, LongTextsAreCutAtTheNextFieldInEitherLengthForm) {
    const std::string title(120, 'T');
    const std::string genre(60, 'g');
    const std::string label = "Poh\xE1"
                              "dky pro nejmen\x9A\xED a jejich rodi\xE8"
                              "e";
    addCassette(catalog, 1, label.c_str(), {film(title.c_str(), 0, 6000, genre.c_str())});
    for (int hoursMinutes : {0, 1}) {
        SCOPED_TRACE(hoursMinutes);
        settings->showHoursMinutes = uint8_t(hoursMinutes);
        RecordingDevice dc;
        const std::vector<Text> row = firstRow(dc);
        ASSERT_EQ(row.size(), 6u);
        expectNoOverlap(row);
        EXPECT_TRUE(isCutFrom(row[0].text, title)) << row[0].text;
        EXPECT_EQ(row[0].text.size(), 74u); // 73 letters and the dots end at 740
        EXPECT_TRUE(isCutFrom(row[1].text, genre)) << row[1].text;
        EXPECT_TRUE(isCutFrom(row[3].text, "001  " + label)) << row[3].text;
        // Positions stay where the settings put them; the length still ends at its column.
        EXPECT_EQ(row[0].x, 100);
        EXPECT_EQ(row[1].x, 850);
        EXPECT_EQ(row[2].x + widthOf(row[2]), 1250);
        EXPECT_EQ(row[3].x, 1300);
        EXPECT_EQ(row[4].text, "00:00:00");
        EXPECT_EQ(row[5].text, "01:40:00");
    }
}

// The next field is the nearest ticked one to the right, wherever the settings put the columns; a column
// at the same place is no limit, and the rightmost field is never cut.
TEST_F(FilmListFit, TheNextFieldFollowsTheColumnsAsPlacedAndTicked) {
    const std::string title(120, 'T');
    addCassette(catalog, 1, "Kazeta", {film(title.c_str(), 0, 6000, "Komedie")});

    settings->printColumns[kColumnGenre].isPrinted = 0;
    RecordingDevice unticked;
    std::vector<Text> row = firstRow(unticked);
    expectNoOverlap(row);
    // Without the genre the title runs to the length's left edge: 1250 - 70 ("100 min.") - 10 - 100.
    EXPECT_EQ(row[0].x + widthOf(row[0]), 1250 - 80 - kFieldGap);

    settings->printColumns[kColumnGenre].isPrinted = 1;
    settings->printColumns[kColumnTitle].position = 1800; // the title last: nothing to its right
    RecordingDevice last;
    row = firstRow(last);
    const auto titleText = std::find_if(row.begin(), row.end(), [](const Text& t) { return t.x == 1900; });
    ASSERT_NE(titleText, row.end());
    EXPECT_EQ(titleText->text, title);

    settings->printColumns[kColumnTitle].position = 750; // on top of the genre
    RecordingDevice same;
    row = firstRow(same);
    ASSERT_EQ(row[0].x, row[1].x);
    EXPECT_TRUE(isCutFrom(row[0].text, title)) << "cut at the length, not at the genre";
    EXPECT_EQ(row[1].text, "Komedie");
}

// A larger title font keeps its place at the row's top; the other texts move down to its baseline (the
// recording device puts three quarters of a font above its baseline).
TEST_F(FilmListFit, LargerTitleFontSharesTheBaselineOfTheRow) {
    addCassette(catalog, 1, "Kazeta", {film("Titul", 0, 6000, "Komedie"), film("Druhy", 6000, 7000)});
    settings->printColumns[kColumnTitle].font.lfHeight = 60;
    RecordingDevice dc;
    printFilmList(dc, filmRowsOf(catalog), catalog, *settings);
    for (int row = 0; row < 2; ++row) {
        const int top = -100 - 60 * row;
        for (const Text& t : dc.texts) {
            if (t.y > top || t.y <= top - 60)
                continue;
            SCOPED_TRACE(t.text);
            const int baseline = t.y - std::abs(t.font.lfHeight) * 3 / 4;
            EXPECT_EQ(baseline, top - 45);
        }
    }
    EXPECT_EQ(dc.find("Titul")->y, -100);
    EXPECT_EQ(dc.find("Komedie")->y, -115);
    EXPECT_EQ(dc.find("Druhy")->y, -160);
}

// A label's line: start, title, genre, length, speed, then the turned number's cell (70 wide at x + 1360).
TEST(LabelFit, LongTitleAndGenreAreCutBeforeTheNextField) {
    DefaultSettings settings;
    const std::string title(150, 'T');
    const std::string genre(80, 'g');
    CCassette cassette;
    cassette.number = 3;
    cassette.films.append(film(title.c_str(), 0, 5400, genre.c_str()));
    cassette.films.append(film("Kr\xE1tk\xFD", 5400, 6000, "Akce", false));
    RecordingDevice dc;
    LabelPosition position{100, -100};
    printLabel(dc, &cassette, position, -2770, *settings);

    ASSERT_EQ(dc.texts.size(), 11u);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        std::vector<Text> line(dc.texts.begin() + 1 + 5 * k, dc.texts.begin() + 6 + 5 * k);
        line.push_back(dc.texts[0]);
        line.back().x -= 70; // the turned number's cell lies left of its reference point
        line.back().text = "";
        expectNoOverlap(line);
    }
    EXPECT_TRUE(isCutFrom(dc.texts[1].text, title)) << dc.texts[1].text;
    EXPECT_EQ(dc.texts[1].x, 280);
    // 45-unit bold title: 11.25 a byte, to 910 - 10 from 180.
    EXPECT_LE(280 + widthOf(dc.texts[1]), 1000);
    EXPECT_GT(280 + widthOf(dc.texts[1]) + 12, 1000);
    EXPECT_TRUE(isCutFrom(dc.texts[3].text, genre)) << dc.texts[3].text;
    EXPECT_EQ(dc.texts[3].x, 1010);
    EXPECT_EQ(dc.texts[6].text, "Kr\xE1tk\xFD");
    EXPECT_EQ(dc.texts[8].text, "Akce");
}

} // namespace
