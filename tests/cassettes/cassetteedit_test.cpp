#include "cassettes/cassetteedit.h"

#include "platform/cp1250.h"
#include "tests/support/catalogfixture.h"

#include <QString>
#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<QString> readable(const std::vector<std::string>& warnings) {
    std::vector<QString> texts;
    for (const std::string& w : warnings)
        texts.push_back(fromCp1250(w.c_str()));
    return texts;
}

std::vector<QString> utf8(std::initializer_list<const char*> texts) {
    std::vector<QString> result;
    for (const char* t : texts)
        result.push_back(QString::fromUtf8(t));
    return result;
}

// A film starting at 01:35:00; blanks and a capital M before the m still mean minutes from the start.
TEST(FilmEndFromText, MinutesWithBlanksOrACapitalM) {
    const struct {
        const char* typed;
        int32_t seconds;
    } cases[] = {
        {"95m", 11400},      {"95 min", 11400}, {"95 M", 11400},   {"95M", 11400}, {"95   min.", 11400},
        {"1:35 min", 11400}, {"1:35m", 11400},  {"2:05:30", 7530}, {"2", 7200},    {"m", 5700},
        {" M", 5700},        {"", 0},           {"1 30", 5400}, // a blank not before an m is left to
                                                                // parseTime as it was
    };
    for (const auto& c : cases)
        EXPECT_EQ(filmEndFromText(c.typed, 5700), c.seconds) << '"' << c.typed << '"';
    EXPECT_EQ(filmEndFromText(nullptr, 5700), 0);
}

TEST(NextCassetteNumber, OneMoreThanTheLargest) {
    CCatalog catalog;
    EXPECT_EQ(nextCassetteNumber(catalog), 1);
    addCassette(catalog, 3, "", 240);
    addCassette(catalog, 1, "", 240);
    EXPECT_EQ(nextCassetteNumber(catalog), 4); // not the count, 2, nor 3, which is taken
    CCassette* fresh = addCassette(catalog, 0, "", 240);
    EXPECT_EQ(nextCassetteNumber(catalog, fresh), 4);
    fresh->number = 9;
    EXPECT_EQ(nextCassetteNumber(catalog, fresh), 4);
    EXPECT_EQ(nextCassetteNumber(catalog), 10);

    CCatalog negative;
    addCassette(negative, -5, "", 240);
    EXPECT_EQ(nextCassetteNumber(negative), 1);

    CCatalog full; // nothing is larger than the largest: the first free one
    addCassette(full, INT32_MAX, "", 240);
    addCassette(full, 1, "", 240);
    addCassette(full, 2, "", 240);
    EXPECT_EQ(nextCassetteNumber(full), 3);
}

TEST(FilmWarnings, EndBeforeStartOverlapAndPastTheTape) {
    CCatalog catalog;
    // 60 minutes of tape: A 0-30 min SP, B 30-40 min SP, C 40-50 min LP: 15 minutes free.
    CCassette* c =
        addCassette(catalog, 1, "", 60, {{"A", 0, 1800}, {"B", 1800, 2400}, {"C", 2400, 3000, false}});
    CFilm* b = c->films.getAt(1);
    CFilm* last = c->films.getAt(2);
    EXPECT_TRUE(filmWarnings(*b, 2400, c).empty());
    EXPECT_EQ(filmWarnings(*b, 1000, nullptr).size(), 1u);
    EXPECT_EQ(readable(filmWarnings(*b, 1000, c)), utf8({"Konec je před začátkem."}));
    EXPECT_EQ(readable(filmWarnings(*b, 2700, c)), utf8({"Film se překrývá s filmem „C“."}));
    // C in LP: 40 minutes of film take 20 of tape, none left; 80 minutes run 20 past the end.
    EXPECT_TRUE(filmWarnings(*last, 2400 + 40 * 60, c).empty());
    EXPECT_EQ(readable(filmWarnings(*last, 2400 + 80 * 60, c)),
              utf8({"Filmy přesahují konec pásky o 20 min."}));
    // The film's own stored end is replaced, not counted beside the typed one.
    last->endSeconds = 2400 + 80 * 60;
    EXPECT_TRUE(filmWarnings(*last, 2400 + 40 * 60, c).empty());
}

TEST(CassetteWarnings, EveryKindAndAFreeNumberSaysNothing) {
    CCatalog catalog;
    addCassette(catalog, 1,
                "Poh\xE1"
                "dky",
                240);
    CCassette* edited = addCassette(catalog, 2, "Druh\xE1", 120, {{"A", 0, 3600}});
    const CCassette copy(*edited);
    EXPECT_TRUE(cassetteWarnings(copy, 2, 120, &catalog, edited).empty());
    EXPECT_TRUE(cassetteWarnings(*edited, 2, 120, &catalog, edited).empty());
    EXPECT_EQ(readable(cassetteWarnings(copy, 1, 120, &catalog, edited)),
              utf8({"Číslo 001 už má kazeta „Pohádky“"}));
    EXPECT_TRUE(cassetteWarnings(copy, 1, 120, nullptr, nullptr).empty());
    EXPECT_EQ(readable(cassetteWarnings(copy, 2, 45, &catalog, edited)),
              utf8({"Filmy přesahují konec pásky o 15 min."}));

    CCassette odd;
    odd.films.append(makeFilm({"Zp\xECt", 3600, 1800}));
    odd.films.append(makeFilm({"Prvn\xED", 0, 2000}));
    odd.films.append(makeFilm({"Druh\xFD", 1900, 2500}));
    odd.films.append(makeFilm({"T\xF8"
                               "et\xED",
                               2500, 3000}));
    EXPECT_EQ(readable(cassetteWarnings(odd, 5, 240, &catalog, nullptr)),
              (std::vector<QString>{QString::fromUtf8("Film „Zpět“ končí před svým začátkem."),
                                    QString::fromUtf8("Film „První“ se překrývá s filmem „Druhý“.")}));
}

} // namespace
