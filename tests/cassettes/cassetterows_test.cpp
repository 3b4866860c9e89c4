#include "cassettes/cassetterows.h"

#include "tests/cassettes/cassettefixture.h"

#include <climits>
#include <gtest/gtest.h>

TEST(CassetteRowTexts, NumberIsZeroPaddedToThreeWithTheSignCounted) {
    const struct {
        int32_t number;
        const char* text;
    } cases[] = {{0, "000"},     {7, "007"},  {12, "012"},   {999, "999"},
                 {1000, "1000"}, {-5, "-05"}, {-123, "-123"}};
    for (const auto& c : cases)
        EXPECT_EQ(cassetteNumberText(c.number), c.text) << c.number;
}

TEST(CassetteRowTexts, FreeTimeInBothFormsTruncatesTowardZero) {
    const struct {
        int32_t minutes;
        const char* hoursMinutes;
        const char* minutesOnly;
    } cases[] = {
        {59, "0:59", "59 min."}, {240, "4:00", "240 min."},   {150, "2:30", "150 min."},
        {0, "0:00", "0 min."},   {-90, "-1:-30", "-90 min."}, {-30, "0:-30", "-30 min."},
        {61, "1:01", "61 min."},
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
    EXPECT_EQ(cassetteCellText(*c, kCassetteColumnNumber, false), "003");
    EXPECT_EQ(cassetteCellText(*c, kCassetteColumnLabel, false), "Pr\xE1zdniny");
    EXPECT_EQ(cassetteCellText(*c, kCassetteColumnFree, false), "110 min.");
    EXPECT_EQ(cassetteCellText(*c, kCassetteColumnFree, true), "1:50");
    EXPECT_EQ(cassetteCellText(*c, 3, true), "");
    // The dialog's line is always in minutes.
    EXPECT_EQ(freeTimeLine(*c), "Volno: 110 min.(SP)");
}

TEST(CassetteRowTexts, FilmCells) {
    const CFilm sp = makeFilm({"Byl jednou jeden \x9A"
                               "erif",
                               5700, 11400, true, "Western"});
    const CFilm lp = makeFilm({"", 0, 0, false, ""});
    EXPECT_EQ(cassetteFilmCellText(sp, kFilmColumnStart), "01:35:00");
    EXPECT_EQ(cassetteFilmCellText(sp, kFilmColumnTitle), "Byl jednou jeden \x9A"
                                                          "erif");
    EXPECT_EQ(cassetteFilmCellText(sp, kFilmColumnEnd), "03:10:00");
    EXPECT_EQ(cassetteFilmCellText(sp, kFilmColumnGenre), "Western");
    EXPECT_EQ(cassetteFilmCellText(sp, kFilmColumnSpeed), "SP");
    EXPECT_EQ(cassetteFilmCellText(lp, kFilmColumnSpeed), "LP");
    EXPECT_EQ(cassetteFilmCellText(lp, kFilmColumnEnd), "00:00:00");
}

TEST(CompareCassettes, EachColumnAndTheExtremes) {
    CCatalog catalog;
    CCassette* low = addCassette(catalog, INT32_MIN, "Zebra", 0);
    CCassette* high = addCassette(catalog, INT32_MAX, "apple", 240);
    CCassette* accented = addCassette(catalog, 5,
                                      "\xC8"
                                      "esko",
                                      240); // Č sorts after every ASCII letter
    CCassette* prefix = addCassette(catalog, 5, "Zeb", 240);

    // The 32-bit difference of these numbers would overflow and flip the sign.
    EXPECT_LT(compareCassettes(low, high, kCassetteColumnNumber), 0);
    EXPECT_GT(compareCassettes(high, low, kCassetteColumnNumber), 0);
    EXPECT_EQ(compareCassettes(accented, prefix, kCassetteColumnNumber), 0);

    // Bytes, unsigned and case-sensitive: capital Z before small a, 0xC8 after both.
    EXPECT_LT(compareCassettes(low, high, kCassetteColumnLabel), 0);
    EXPECT_GT(compareCassettes(accented, high, kCassetteColumnLabel), 0);
    EXPECT_GT(compareCassettes(accented, low, kCassetteColumnLabel), 0);
    EXPECT_LT(compareCassettes(prefix, low, kCassetteColumnLabel), 0);
    EXPECT_EQ(compareCassettes(low, low, kCassetteColumnLabel), 0);

    EXPECT_LT(compareCassettes(low, high, kCassetteColumnFree), 0);
    EXPECT_EQ(compareCassettes(high, accented, kCassetteColumnFree), 0);
    EXPECT_EQ(compareCassettes(low, high, 7), 0);
}

TEST(CompareCassettes, SortIsAscendingAndStable) {
    CCatalog catalog;
    std::vector<CCassette*> rows = {
        addCassette(catalog, 3, "b", 100), addCassette(catalog, 1, "a", 200),
        addCassette(catalog, 3, "a", 100), addCassette(catalog, 2, "c", -50),
        addCassette(catalog, 1, "b", 200),
    };
    EXPECT_EQ(sortedCassetteOrder(rows, kCassetteColumnNumber), (std::vector<int>{1, 4, 3, 0, 2}));
    EXPECT_EQ(sortedCassetteOrder(rows, kCassetteColumnLabel), (std::vector<int>{1, 2, 0, 4, 3}));
    EXPECT_EQ(sortedCassetteOrder(rows, kCassetteColumnFree), (std::vector<int>{3, 0, 2, 1, 4}));
    EXPECT_EQ(sortedCassetteOrder(rows, 9), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(FindCassetteWithFilm, PrefixAnywhereStartRowAndNoWrap) {
    CCatalog catalog;
    std::vector<CCassette*> rows = {
        addCassette(catalog, 1, "empty", 240),
        addCassette(catalog, 2, "one", 240, {{"Xyz abc", 0, 60}, {"Abcd", 60, 120}}),
        addCassette(catalog, 3, "two", 240, {{"The ABC murders", 0, 60}}),
        addCassette(catalog, 4, "three", 240, {{"abc", 0, 60}}),
    };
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
    EXPECT_EQ(findCassetteWithFilm(rows, 0, nullptr, prefix), -1);
    EXPECT_EQ(findCassetteWithFilm({}, 0, "", prefix), -1);
}

TEST(DialogInt, ReadsLikeADialogField) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"180", 180},      {"  12", 12},
                 {"-5", -5},        {"12abc", 12},
                 {"abc", 0},        {"", 0},
                 {"+7", 7},         {"2147483647", 2147483647},
                 {"2147483648", 0}, {"-2147483648", INT32_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(dialogInt(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(dialogInt(nullptr), 0);
}
