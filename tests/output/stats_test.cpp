/*
 * Checks the statistics of a catalogue as the Czech lines a user reads: most tests fill a
 * CCatalog, pass it through catalogStats and statsLines and compare the text. They fix how totals,
 * free time, overfull tapes, genres and titles found on several cassettes are worked out and
 * worded. The second argument of statsLines turns on digit grouping.
 */
#include "output/stats.h"

#include "../support/catalogfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

TEST(Stats, LinesOfASmallShelf) {
    CCatalog catalog;
    // 240 - (2 * 6300 + 2 * 7200) / 120 = 15 free.
    addCassette(catalog, 1, "A", 240,
                {{"Kolja", 0, 6300, true, "Komedie"}, {"Alien", 6300, 13500, true, "Sci-fi"}});
    // Overfull: 60 - 7200 / 60 = -60.
    addCassette(catalog, 3, "B", 60, {{"KOLJA", 0, 7200, true, "Komedie"}});
    // LP: 180 - 3600 / 120 = 150 free; the same title twice on one tape is no repeat.
    addCassette(catalog, 12, "C", 180, {{"Ghost", 0, 1800, false, ""}, {"Ghost", 1800, 3600, false, ""}});
    // This tape holds 5200 seconds on 10 minutes, so it is overfull too. In all 29500 seconds are
    // recorded, shown as 8:11 with the last 40 dropped. Free time is 15 + 150 = 165 minutes, or
    // 2:45: an overfull tape adds nothing and takes nothing away.
    addCassette(catalog, 1000, "D", 10, {{"Kolja", 0, 1200, true, "Komedie"}, {"", 0, 4000, true, "Sci-fi"}});
    EXPECT_EQ(joined(statsLines(catalogStats(catalog), false)), "Kazety: 4\n"
                                                                "Filmy: 7\n"
                                                                "Nahráno: 8:11\n"
                                                                "Volno: 2:45\n"
                                                                "Přeplněné kazety: 003, 1000\n"
                                                                "Komedie: 3 filmy, 4:05\n"
                                                                "(bez druhu): 2 filmy, 1:00\n"
                                                                "Sci-fi: 2 filmy, 3:06\n"
                                                                "Nahráno vícekrát:\n"
                                                                "Kolja: 001, 003, 1000\n");
}

TEST(Stats, RepeatsFoldCaseAndDiacriticsAsTheFilterDoes) {
    CCatalog catalog;
    addCassette(catalog, 4, "A", {{"Pel\xED\x9Aky", 0, 60}, {"Kolja", 60, 120}});
    addCassette(catalog, 9, "B", {{"PELISKY", 0, 60}, {"Kolja 2", 60, 120}});
    // A tab, CR or LF each becomes one space, so the CR LF pair leaves two.
    addCassette(catalog, 2, "C", {{"pel\xCD\x8Aky", 0, 60}, {"Two\r\nlines", 0, 1, true, "a\tb"}});
    addCassette(catalog, 3, "D", {{"two\r\nLINES", 0, 1}});
    const std::vector<std::string> lines = statsLines(catalogStats(catalog), false);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[lines.size() - 4], "a b: 1 film, 0:00");
    EXPECT_EQ(lines[lines.size() - 3], "Nahráno vícekrát:");
    // The title keeps the spelling met first, and the cassettes stand in catalogue order, 4, 9, 2,
    // not sorted by number.
    EXPECT_EQ(lines[lines.size() - 2], "Pelíšky: 004, 009, 002");
    EXPECT_EQ(lines.back(), "Two  lines: 002, 003"); // one line, however the title breaks
}

TEST(Stats, EmptyCatalogueAndGroupedCounts) {
    CCatalog catalog;
    EXPECT_EQ(joined(statsLines(catalogStats(catalog), true)),
              "Kazety: 0\nFilmy: 0\nNahráno: 0:00\nVolno: 0:00\nPřeplněné kazety: žádné\nNahráno vícekrát: "
              "žádné\n");
    // The counts are set directly, without a catalogue. Groups of three digits are parted by a
    // no-break space.
    CatalogStats many;
    many.cassettes = 1234;
    many.films = 5678901;
    const std::vector<std::string> lines = statsLines(many, true);
    EXPECT_EQ(lines[0], "Kazety: 1\u00A0234");
    EXPECT_EQ(lines[1], "Filmy: 5\u00A0678\u00A0901");
    EXPECT_EQ(statsLines(many, false)[1], "Filmy: 5678901");
}

TEST(Stats, HoursAndMinutes) {
    EXPECT_EQ(formatHoursMinutes(0), "0:00");
    EXPECT_EQ(formatHoursMinutes(59), "0:00");
    EXPECT_EQ(formatHoursMinutes(3660), "1:01");
    // The minus sign must survive although the hour part is 0. The next value, 2^40 seconds, does
    // not fit into 32 bits.
    EXPECT_EQ(formatHoursMinutes(-600), "-0:10");
    EXPECT_EQ(formatHoursMinutes(int64_t(1) << 40), "305419896:36");
}

} // namespace
