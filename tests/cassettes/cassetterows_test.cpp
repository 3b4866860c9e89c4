/*
 * Checks the plain functions behind the cassette list without any window: cell texts, comparing
 * and sorting, the widest text of a column, and the search for a film. Cassettes are made in a
 * catalogue that owns them, and the functions get vectors of pointers in row order, so a result is
 * a row index and not a cassette. Texts are bytes in code page 1250, not UTF-8.
 */
#include "cassettes/cassetterows.h"

#include "tests/cassettes/cassettefixture.h"
#include "tests/support/xorshift.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <string>

// Three is the least width, not the greatest: 1000 and -123 come out whole. For -5 the sign uses
// one of the three places, which leaves room for a single zero.
TEST(CassetteRowTexts, NumberIsZeroPaddedToThreeWithTheSignCounted) {
    const struct {
        int32_t number;
        const char* text;
    } cases[] = {{0, "000"},     {7, "007"},  {12, "012"},   {999, "999"},
                 {1000, "1000"}, {-5, "-05"}, {-123, "-123"}};
    for (const auto& c : cases)
        EXPECT_EQ(cassetteNumberText(c.number), c.text) << c.number;
}

// A negative time has its sign in front once: "-2:15", never "-2:-15".
TEST(CassetteRowTexts, FreeTimeInBothFormsTruncatesTowardZero) {
    // -135 minutes are 2 hours and 15 minutes behind one sign. -30 has no full hour, so the sign
    // cannot come from the hour part, which is 0. INT32_MIN has no positive counterpart in 32
    // bits; its 2147483648 minutes are 35791394 hours, or 2147483640 minutes, and 8 more.
    const struct {
        int32_t minutes;
        const char* hoursMinutes;
        const char* minutesOnly;
    } cases[] = {
        {59, "0:59", "59 min."},      {240, "4:00", "240 min."},
        {150, "2:30", "150 min."},    {0, "0:00", "0 min."},
        {-90, "-1:30", "-90 min."},   {-30, "-0:30", "-30 min."},
        {61, "1:01", "61 min."},      {-28, "-0:28", "-28 min."},
        {-135, "-2:15", "-135 min."}, {INT32_MIN, "-35791394:08", "-2147483648 min."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(freeTimeText(c.minutes, true), c.hoursMinutes) << c.minutes;
        EXPECT_EQ(freeTimeText(c.minutes, false), c.minutesOnly) << c.minutes;
    }
}

TEST(CassetteRowTexts, CellsAndFreeLineComeFromTheCassette) {
    CCatalog catalog;
    // 240 minutes, one SP film of 100 minutes and one LP film of 60 minutes (half the tape): 110 free.
    CCassette* c =
        addCassette(catalog, 3, "Pr\xE1zdniny", 240, {{"A", 0, 6000, true}, {"B", 6000, 9600, false}});
    EXPECT_EQ(cassetteCellText(*c, CassetteColumn::Number, false), "003");
    EXPECT_EQ(cassetteCellText(*c, CassetteColumn::Label, false), "Pr\xE1zdniny");
    EXPECT_EQ(cassetteCellText(*c, CassetteColumn::Free, false), "110 min.");
    EXPECT_EQ(cassetteCellText(*c, CassetteColumn::Free, true), "1:50");
    // A column number outside the enumeration gives an empty text.
    EXPECT_EQ(cassetteCellText(*c, CassetteColumn(3), true), "");
    // The dialog's line is always in minutes.
    EXPECT_EQ(freeTimeLine(*c), "Volno: 110 min.(SP)");
}

TEST(CassetteRowTexts, FilmCells) {
    // 5700 seconds are 1 hour 35 minutes and 11400 are 3 hours 10 minutes. The title is cut after
    // \x9A because the e that follows would be read as another hex digit.
    const CFilm sp = makeFilm({"Byl jednou jeden \x9A"
                               "erif",
                               5700, 11400, true, "Western"});
    const CFilm lp = makeFilm({"", 0, 0, false, ""});
    EXPECT_EQ(cassetteFilmCellText(sp, CassetteFilmColumn::Start), "01:35:00");
    EXPECT_EQ(cassetteFilmCellText(sp, CassetteFilmColumn::Title), "Byl jednou jeden \x9A"
                                                                   "erif");
    EXPECT_EQ(cassetteFilmCellText(sp, CassetteFilmColumn::End), "03:10:00");
    EXPECT_EQ(cassetteFilmCellText(sp, CassetteFilmColumn::Genre), "Western");
    EXPECT_EQ(cassetteFilmCellText(sp, CassetteFilmColumn::Speed), "SP");
    EXPECT_EQ(cassetteFilmCellText(lp, CassetteFilmColumn::Speed), "LP");
    EXPECT_EQ(cassetteFilmCellText(lp, CassetteFilmColumn::End), "00:00:00");
}

TEST(CompareCassettes, EachColumnAndTheExtremes) {
    CCatalog catalog;
    CCassette* low = addCassette(catalog, INT32_MIN, "Zebra", 0);
    CCassette* high = addCassette(catalog, INT32_MAX, "apple", 240);
    CCassette* accented = addCassette(catalog, 5,
                                      "\xC8"
                                      "esko",
                                      240); // Č sorts after every ASCII letter
    // It shares number 5 with the cassette above, so the two compare equal by number, and its
    // label is the beginning of "Zebra", so the shorter label must come first.
    CCassette* prefix = addCassette(catalog, 5, "Zeb", 240);

    // The 32-bit difference of these numbers would overflow and flip the sign.
    EXPECT_LT(compareCassettes(low, high, CassetteColumn::Number), 0);
    EXPECT_GT(compareCassettes(high, low, CassetteColumn::Number), 0);
    EXPECT_EQ(compareCassettes(accented, prefix, CassetteColumn::Number), 0);

    // Bytes, unsigned and case-sensitive: capital Z before small a, 0xC8 after both.
    EXPECT_LT(compareCassettes(low, high, CassetteColumn::Label), 0);
    EXPECT_GT(compareCassettes(accented, high, CassetteColumn::Label), 0);
    EXPECT_GT(compareCassettes(accented, low, CassetteColumn::Label), 0);
    EXPECT_LT(compareCassettes(prefix, low, CassetteColumn::Label), 0);
    EXPECT_EQ(compareCassettes(low, low, CassetteColumn::Label), 0);

    EXPECT_LT(compareCassettes(low, high, CassetteColumn::Free), 0);
    EXPECT_EQ(compareCassettes(high, accented, CassetteColumn::Free), 0);
    // For an unknown column any two cassettes count as equal, so a stable sort by it leaves the
    // rows as they are.
    EXPECT_EQ(compareCassettes(low, high, CassetteColumn(7)), 0);
}

TEST(CompareCassettes, SortIsAscendingAndStable) {
    CCatalog catalog;
    std::vector<CCassette*> rows = {
        addCassette(catalog, 3, "b", 100), addCassette(catalog, 1, "a", 200),
        addCassette(catalog, 3, "a", 100), addCassette(catalog, 2, "c", -50),
        addCassette(catalog, 1, "b", 200),
    };
    // The result lists old row indexes in their new order. The numbers are 3, 1, 3, 2, 1: rows 1
    // and 4 hold the 1s, row 3 the 2, and rows 0 and 2 the 3s, and within each pair the earlier
    // row stays first.
    EXPECT_EQ(sortedCassetteOrder(rows, CassetteColumn::Number), (std::vector<int>{1, 4, 3, 0, 2}));
    EXPECT_EQ(sortedCassetteOrder(rows, CassetteColumn::Label), (std::vector<int>{1, 2, 0, 4, 3}));
    EXPECT_EQ(sortedCassetteOrder(rows, CassetteColumn::Free), (std::vector<int>{3, 0, 2, 1, 4}));
    EXPECT_EQ(sortedCassetteOrder(rows, CassetteColumn(9)), (std::vector<int>{0, 1, 2, 3, 4}));
}

namespace {

// Every sortable column gives the order std::stable_sort gives with compareCassettes; large row counts
// are compared whole, without printing the vectors.
void expectSortedAsCompareCassettesSorts(const std::vector<CCassette*>& rows) {
    for (CassetteColumn column : {CassetteColumn::Number, CassetteColumn::Label, CassetteColumn::Free}) {
        // The expected order starts as 0, 1, 2 and so on, so that rows which compare equal keep
        // their row order in the stable sort. The quick sort has to settle ties in the same way to
        // match.
        std::vector<int> expected(rows.size());
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = int(i);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return compareCassettes(rows[size_t(a)], rows[size_t(b)], column) < 0;
        });
        EXPECT_TRUE(sortedCassetteOrder(rows, column) == expected) << int(column);
    }
}

} // namespace

TEST(CompareCassettes, TheKeySortGivesTheOrderOfAStableSortWithCompareCassettes) {
    // Labels with equal eight-byte prefixes, ending inside or right at the prefix, code page 1250 bytes
    // above 0x80, empty and equal labels; numbers and free times at the int32 ends.
    const char* const labels[] = {"Dovolen\xE1 2019",
                                  "Dovolen\xE1 2018",
                                  "Dovolen\xE1",
                                  "Dovolen",
                                  "",
                                  "\xC8\x65sko", // Česko
                                  "Zet",
                                  "ahoj",
                                  "",
                                  "Dovolen\xE1 2019",
                                  "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
                                  "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01"};
    const int32_t numbers[] = {INT32_MAX, 3, INT32_MIN, 3, 0, -5, 1000, 3, INT32_MAX, 0, 7, 7};
    const int32_t lengths[] = {240, INT32_MIN, 240, INT32_MAX, 0, 180, 240, -60, 240, 90, 60, 60};
    CCatalog catalog;
    std::vector<CCassette*> rows;
    for (size_t i = 0; i < sizeof labels / sizeof labels[0]; ++i)
        rows.push_back(addCassette(catalog, numbers[i], labels[i], lengths[i], {{"f", 0, int32_t(i) * 600}}));
    expectSortedAsCompareCassettesSorts(rows);
}

TEST(CompareCassettes, ManyCassettesSortAsCompareCassettesSorts) {
    // Enough rows for the radix sort of the keys, with labels sharing long prefixes.
    const char* const pieces[] = {"Dovolen\xE1", " 20", "1", "\x80", "\xFF", "Z", "a", ""};
    // A constant seed gives the same rows on every run, so a failure can be repeated.
    XorShift32 next(88172645u);
    CCatalog catalog;
    std::vector<CCassette*> rows;
    for (int i = 0; i < 6000; ++i) {
        std::string label;
        // A label has up to four pieces, and may have none at all. With only eight pieces to draw
        // from, many of the 6000 labels share long beginnings or are equal.
        for (uint32_t n = next() % 5; n > 0; --n)
            label += pieces[next() % 8];
        // About one number in five is any 32-bit value, negative ones included; the others lie
        // between 0 and 49, so there are plenty of ties. The lengths below are drawn in the same
        // way.
        const int32_t number = next() % 5 == 0 ? int32_t(next()) : int32_t(next() % 50);
        const int32_t length = next() % 5 == 0 ? int32_t(next()) : int32_t(next() % 300);
        rows.push_back(
            addCassette(catalog, number, label.c_str(), length, {{"f", 0, int32_t(next() % 20000)}}));
    }
    expectSortedAsCompareCassettesSorts(rows);
}

TEST(CassetteRowTexts, WidestTextsCoverTheExtremes) {
    CCatalog catalog;
    // The last cassette has 38 - 240 = -202 minutes free, or -3:22. Its text is longer than "240
    // min.", so the widest text need not belong to the largest value. Among the numbers "1000" is
    // longer than "-05".
    std::vector<CCassette*> rows = {addCassette(catalog, 7, "", 240), addCassette(catalog, 1000, "", 240),
                                    addCassette(catalog, -5, "", 38, {{"f", 0, 240 * 60}})};
    CassetteExtents extents;
    extents.include(rows);
    const CassetteWidestTexts minutes = widestCassetteTexts(extents, false);
    EXPECT_EQ(minutes.number, "1000");
    EXPECT_EQ(minutes.freeTime, "-202 min.");
    EXPECT_EQ(widestCassetteTexts(extents, true).freeTime, "-3:22");
    // Widening by more rows keeps the extremes already seen.
    extents.include({addCassette(catalog, 3, "", 240), nullptr});
    EXPECT_EQ(widestCassetteTexts(extents, false).number, "1000");
    EXPECT_EQ(widestCassetteTexts(extents, false).freeTime, "-202 min.");
    // Extents that have seen no cassette give the texts for zero, so an empty list still has
    // something to measure.
    const CassetteWidestTexts none = widestCassetteTexts(CassetteExtents(), false);
    EXPECT_EQ(none.number, "000");
    EXPECT_EQ(none.freeTime, "0 min.");
    EXPECT_EQ(widestFilmTimeText(*rows[0]), "00:00:00");
    // 359999 seconds are 99:59:59, and the end 61 seconds past 360000 is 100:01:01, one character
    // wider. A cassette without films falls back to the eight characters of "00:00:00".
    CCassette* late = addCassette(catalog, 1, "", 240, {{"a", 0, 60}, {"b", 359999, 360000 + 61}});
    EXPECT_EQ(widestFilmTimeText(*late), "100:01:01");
}

TEST(FindCassetteWithFilm, PrefixAnywhereStartRowAndNoWrap) {
    CCatalog catalog;
    std::vector<CCassette*> rows = {
        addCassette(catalog, 1, "empty", 240),
        addCassette(catalog, 2, "one", 240, {{"Xyz abc", 0, 60}, {"Abcd", 60, 120}}),
        addCassette(catalog, 3, "two", 240, {{"The ABC murders", 0, 60}}),
        addCassette(catalog, 4, "three", 240, {{"abc", 0, 60}}),
    };
    // The first option alone matches only the beginning of a title. "Xyz abc" is therefore no hit
    // in row 1, but "Abcd" in the same row is, as case is ignored. From row 2 the same search
    // passes "The ABC murders" and stops at row 3, while the second option already accepts row 2.
    // A first row below zero counts as the top.
    const int prefix = kMatchTitle;
    const int anywhere = kMatchTitle | kMatchAnywhere;
    const struct {
        const char* text;
        int options;
        int firstRow;
        int row;
    } cases[] = {
        {"abc", prefix, 0, 1},       {"abc", prefix, 2, 3},
        {"abc", anywhere, 2, 2},     {"murders", prefix, 0, -1},
        {"murders", anywhere, 0, 2}, {"abc", prefix, 4, -1}, // past the last row: no wrap to the top
        {"", prefix, 0, 1}, // an empty text matches any film, so the cassette without films is passed
        {"zzz", anywhere, 0, -1},    {"abc", prefix, -3, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findCassetteWithFilm(rows, c.firstRow, c.text, c.options), c.row)
            << c.text << " from " << c.firstRow;
    // A null text matches no film, although the empty text in the table matches any. With no rows
    // even the empty text finds nothing.
    EXPECT_EQ(findCassetteWithFilm(rows, 0, nullptr, prefix), -1);
    EXPECT_EQ(findCassetteWithFilm({}, 0, "", prefix), -1);
}
