// Folding, the filter's query and its index, and the room on a tape.
#include "model/filmfilter.h"
#include "model/filmquery.h"
#include "model/fold.h"
#include "model/room.h"
#include "platform/cp1250.h"
#include "tests/support/catalogfixture.h"
#include "tests/support/xorshift.h"

#include <QChar>
#include <QString>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Code page 1250 bytes of a UTF-8 literal, so the cases read as the user types them.
std::string cp(const char* utf8) {
    // The literal must be UTF-8. The result has one byte a letter, so "č" becomes the single byte
    // E8 and a position in the string is a position in the text.
    return toCp1250(QString::fromUtf8(utf8)).toStdString();
}

// The base letter of a character by Unicode's canonical decomposition, followed all the way down.
char32_t baseLetter(char32_t c) {
    // Each step keeps the first code unit of the decomposition, the letter, and drops the mark
    // after it: č (U+010D) gives c (U+0063), which has no decomposition and ends the loop.
    while (QChar::decompositionTag(c) == QChar::Canonical)
        c = QChar::decomposition(c).at(0).unicode();
    return c;
}

// The expected text comes from Qt's Unicode data and not from a second hand-written table, so a
// wrong entry in the fold shows up at its own byte.
TEST(Fold, EveryByteAgreesWithUnicode) {
    for (int b = 0; b < 256; ++b) {
        const char32_t u = cp1250ToUnicode(static_cast<unsigned char>(b));
        // Anything that is not a letter must fold to itself. For byte 0 this is a string of one
        // NUL, not an empty one, so the fold has to hand back a length with its text.
        std::string expected(1, char(b));
        if (QChar::isLetter(u)) {
            // Letters Unicode does not decompose: the stroke is part of the letter, ß is two s.
            const char32_t base = QChar::toLower(baseLetter(u));
            // These come before the general branches because Ł keeps its stroke in baseLetter:
            // base would be ł (U+0142), and the last branch would expect ł's own byte. That branch
            // is right for µ, a letter with no canonical decomposition.
            if (u == U'Ł' || u == U'ł')
                expected = "l";
            else if (u == U'Đ' || u == U'đ')
                expected = "d";
            else if (u == U'ß')
                expected = "ss";
            else if (base < 0x80)
                expected = std::string(1, char(base));
            else
                expected = std::string(1, char(unicodeToCp1250(base)));
        }
        EXPECT_EQ(std::string(foldedByte(static_cast<unsigned char>(b))), expected)
            << "byte 0x" << std::hex << b << " U+" << uint32_t(u);
    }
}

TEST(Fold, CzechTextsFoldAlike) {
    EXPECT_EQ(foldedText(cp("S čerty nejsou žerty")), "s certy nejsou zerty");
    EXPECT_EQ(foldedText(cp("ČERTY")), foldedText("certy"));
    EXPECT_EQ(foldedText(cp("Žluťoučký kůň úpěl ďábelské ódy")), "zlutoucky kun upel dabelske ody");
    // Folding can lengthen a text: "Straße" is six bytes and "strasse" seven, so a position in the
    // folded text need not be the same position in the original.
    EXPECT_EQ(foldedText(cp("ŁÓDŹ Straße")), "lodz strasse");
    // Digits, signs, the dash and the quotes come back as they were; only the capital A changes.
    EXPECT_EQ(foldedText(cp("12 × 3 ÷ 4 – „A“")), cp("12 × 3 ÷ 4 – „a“"));
}

// A small shelf: tape 12 of fairy tales, 7 of action, 120 without a label, 3 empty.
class FilterShelf : public ::testing::Test {
protected:
    // The order of the calls matters: the tests expect titles and tape numbers in the order 12, 7,
    // 120, 3.
    void SetUp() override {
        // The strings behind these pointers live only until the end of the statement, so the
        // catalogue must hold copies by then.
        addCassette(catalog, 12, cp("Pohádky").c_str(),
                    {{cp("S čerty nejsou žerty").c_str(), 0, 5400, true, cp("Pohádka").c_str()},
                     {cp("Tři oříšky pro Popelku").c_str(), 5400, 11000, true, cp("Pohádka").c_str()}});
        addCassette(catalog, 7, cp("Akční filmy").c_str(),
                    {{cp("Terminátor").c_str(), 0, 6000, true, cp("Akční").c_str()},
                     {cp("Vetřelec").c_str(), 6000, 12000, false, "Sci-fi"}});
        // Tape 120 also carries a title beginning with 12, which lets a query tell a match on the
        // number from a match in a text.
        addCassette(catalog, 120, "",
                    {{cp("Straße").c_str(), 0, 100, true, "Drama"},
                     {cp("ŁÓDŹ").c_str(), 100, 200, true, "Dokument"},
                     {"12 angry men", 200, 300, true, "Drama"}});
        addCassette(catalog, 3, cp("Prázdná").c_str(), {});
        // Runs after every tape is added, since the rows are a snapshot: a film added later would
        // have none. Tape 3 goes into the cassettes but gives no row.
        for (auto* c = catalog.cassettes.first; c != nullptr; c = c->nextNode) {
            cassettes.push_back(c->item);
            for (auto* f = c->item->films.first; f != nullptr; f = f->nextNode)
                rows.push_back({f->item, c->item});
        }
    }

    // Takes the query in code page 1250, like the stored texts. Titles come out in row order, so
    // the expected lists must be in that order too.
    std::vector<std::string> matchingTitles(const std::string& query) const {
        std::vector<std::string> titles;
        const FilmQuery q(query);
        for (const FilmRow& row : rows)
            if (q.matches(row.film, *row.cassette))
                titles.push_back(row.film->title.data());
        return titles;
    }

    // Owns the tapes and films that the two vectors below point to; removing an item here would
    // leave their pointers dangling.
    CCatalog catalog;
    std::vector<CCassette*> cassettes;
    std::vector<FilmRow> rows;
};

// Each word must be found in the film's title or genre, in its cassette's label, or as the
// cassette's whole number. So "12" finds both films of tape 12 and "12 angry men", but not
// "Straße" on tape 120, whose number only begins with 12. "012" still equals the number 12 but is
// no part of that title.
TEST_F(FilterShelf, QueriesFindTheFilmsOfTheRule) {
    const std::string certy = cp("S čerty nejsou žerty"), orisky = cp("Tři oříšky pro Popelku"),
                      terminator = cp("Terminátor"), vetrelec = cp("Vetřelec"), strasse = cp("Straße"),
                      lodz = cp("ŁÓDŹ"), angry = "12 angry men";
    const std::vector<std::string> all = {certy, orisky, terminator, vetrelec, strasse, lodz, angry};
    const struct {
        const char* query; // UTF-8
        std::vector<std::string> titles;
    } cases[] = {
        {"certy", {certy}},              // diacritics in the title do not count
        {"ČERTY", {certy}},              // nor case and diacritics in the query
        {"CERT", {certy}},               // a part of a word
        {"ořÍšky", {orisky}},            //
        {"pohadka", {certy, orisky}},    // the genre
        {"pohadky", {certy, orisky}},    // the cassette's label
        {"popelku tri", {orisky}},       // every word, in any order
        {"  popelku   tri ", {orisky}},  // blanks around and between words
        {"popelku terminator", {}},      // words found in two different films
        {"akcni vetrelec", {vetrelec}},  // a label word and a title word
        {"sci-fi", {vetrelec}},          //
        {"12", {certy, orisky, angry}},  // the number 12, and "12" in a title
        {"012", {certy, orisky}},        // a number as a number: tape 012
        {"0012", {certy, orisky}},       //
        {"7", {terminator, vetrelec}},   //
        {"drama 120", {strasse, angry}}, // genre and number
        {"strasse", {strasse}},          // ß is ss
        {"lodz", {lodz}},                // Ł has no decomposition but folds to l
        {"99999999999999", {}},          // digits beyond any cassette number
        {"", all},                       // no words: every film
        {" \t ", all},                   //
        {"xyz", {}},                     //
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchingTitles(cp(c.query)), c.titles) << c.query;
}

// A cassette shows through a matching film or when its own label and number satisfy all the words.
// "12" shows tape 120 because of a film's title, while "prazdna 12" shows nothing: tape 3 has the
// word and tape 12 the number. The empty query shows the empty tape as well.
TEST_F(FilterShelf, CassettesShowWithAMatchingFilmOrByThemselves) {
    const struct {
        const char* query;
        std::vector<int> numbers;
    } cases[] = {
        {"certy", {12}},         {"prazdna", {3}},   {"3", {3}},
        {"akcni vetrelec", {7}}, {"drama", {120}},   {"", {12, 7, 120, 3}},
        {"prazdna 3", {3}},      {"prazdna 12", {}}, {"12", {12, 120}},
    };
    FilmFilterIndex index;
    index.build(rows, cassettes);
    for (const auto& c : cases) {
        const FilmQuery query(cp(c.query));
        // The same answer is reached twice: by asking each cassette directly, and through the
        // index, where the matching rows are found first and then handed on to find the cassettes.
        std::vector<int> direct, indexed;
        for (const CCassette* cassette : cassettes)
            if (query.matchesCassette(*cassette))
                direct.push_back(cassette->number);
        for (const CCassette* cassette : index.matchingCassettes(query, index.matchingRows(query, nullptr)))
            indexed.push_back(cassette->number);
        EXPECT_EQ(direct, c.numbers) << c.query;
        EXPECT_EQ(indexed, c.numbers) << c.query;
    }
}

// Random queries over random texts: the index finds what the plain rule finds, and narrowing from the
// earlier query's hits finds the same as a search of every row.
TEST(FilterIndex, AgreesWithThePlainRuleOnRandomShelves) {
    // Converted to one byte a letter, so a random position picks a whole letter. The blank makes
    // queries of several words, the digits reach the tape numbers and ß tests a letter that folds
    // to two.
    const std::string letters = cp("aAcČčeéěÉrřŘsšSuůúUzžŽ0123 ß");
    // The fixed seed makes a failure come back on the next run.
    XorShift32 random(7);
    const auto text = [&](int most) {
        std::string t;
        // The length is 0 to most - 1, so text(6) gives at most five letters and sometimes none. A
        // most of 0 would divide by zero.
        for (int n = int(random() % uint32_t(most)); n > 0; --n)
            t += letters[random() % letters.size()];
        return t;
    };
    for (int round = 0; round < 20; ++round) {
        CCatalog catalog;
        std::vector<CCassette*> cassettes;
        std::vector<FilmRow> rows;
        for (int c = 0; c < 8; ++c) {
            // Eight tapes draw from forty numbers, so two may share one; the comparisons below
            // therefore go by the cassette's address and not by its number.
            CCassette* cassette = addCassette(catalog, int32_t(random() % 40), text(6).c_str(), {});
            cassettes.push_back(cassette);
            for (int f = int(random() % 4); f > 0; --f) {
                // append returns the address of the list's own copy, which the row can keep; the
                // film built here is gone after the statement.
                CFilm* film =
                    cassette->films.append(makeFilm({text(10).c_str(), 0, 60, true, text(5).c_str()}));
                rows.push_back({film, cassette});
            }
        }
        FilmFilterIndex index;
        // Built once the rows are complete, because the hits are positions in this vector.
        index.build(rows, cassettes);
        std::string typed;
        FilmQuery earlier;
        std::vector<uint32_t> earlierHits = index.matchingRows(earlier, nullptr);
        // The emptiness test comes first because pop_back on an empty string is undefined.
        // Otherwise about one key in four takes a letter away, which can bring back rows that the
        // earlier hits lack.
        for (int key = 0; key < 12; ++key) {
            // Mostly typing on, now and then a backspace.
            if (!typed.empty() && random() % 4 == 0)
                typed.pop_back();
            else
                typed += letters[random() % letters.size()];
            const FilmQuery query(typed);
            std::vector<uint32_t> expected;
            // Rows are collected in rising order, and comparing whole vectors holds the index to
            // that order too.
            for (uint32_t r = 0; r < rows.size(); ++r)
                if (query.matches(rows[r].film, *rows[r].cassette))
                    expected.push_back(r);
            EXPECT_EQ(index.matchingRows(query, nullptr), expected) << typed;
            // The earlier hits may replace the full search only if no new row can appear. Going
            // from "1" to "12" does not qualify: tape 12 matches by number now and need not have
            // matched before.
            if (query.narrows(earlier)) {
                EXPECT_EQ(index.matchingRows(query, &earlierHits), expected) << typed;
            }
            std::vector<CCassette*> shown;
            for (CCassette* cassette : cassettes)
                if (query.matchesCassette(*cassette))
                    shown.push_back(cassette);
            // Gets the plain rule's rows, not the index's own, so a fault in finding rows does not
            // blur this check.
            EXPECT_EQ(index.matchingCassettes(query, expected), shown) << typed;
            // The query and its hits must move on together, or the next narrowing would start from
            // the rows of another query.
            earlier = query;
            earlierHits = expected;
        }
    }
}

// Longer text usually narrows: whatever contains "ab" contains both "a" and "b". Numbers break
// this, as tape 12 answers to "12" but not to "1". "012" narrows "12" because it is the same
// number, and "a1" narrows "1" because it can match only as text.
TEST(FilterQuery, NarrowingOnlyWhereEveryHitWasAHitBefore) {
    const struct {
        const char* earlier;
        const char* later;
        bool narrows;
    } cases[] = {
        {"ter", "term", true},   {"term", "ter", false}, {"a b", "ab", true}, {"", "x", true},
        {"x", "", false},        {"1", "12", false},     {"12", "012", true}, {"1", "a1", true},
        {"sci", "sci fi", true}, {"ČE", "certy", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilmQuery(cp(c.later)).narrows(FilmQuery(cp(c.earlier))), c.narrows)
            << c.earlier << " -> " << c.later;
}

// One field is minutes, two are hours and minutes, three add seconds: "1:35" is 60 + 35 = 95
// minutes. Zero is a valid length, distinct from no length, and a number too large for the result
// is refused instead of wrapping.
TEST(Room, LengthsAsTheUserTypesThem) {
    const struct {
        const char* text;
        std::optional<int64_t> seconds;
    } cases[] = {
        {"95", 95 * 60},
        {"95m", 95 * 60},
        {"95 min", 95 * 60},
        {" 95 ", 95 * 60},
        {"1:35", 95 * 60},
        {"1:35:00", 95 * 60},
        {"1:35:30", 95 * 60 + 30},
        {"0", 0},
        {"0:00:01", 1},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1:", std::nullopt},
        {"1:35:", std::nullopt},
        {"95x", std::nullopt},
        {"-5", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseRecordingLength(c.text), c.seconds) << c.text;
    EXPECT_EQ(parseRecordingLength(nullptr), std::nullopt);
}

// Rounding goes up so that the recording fits: 5701 seconds need 96 minutes in SP, and 47.5 in LP,
// which become 48. A negative length needs nothing.
TEST(Room, NeededMinutesRoundUpInSpAndHalveInLp) {
    const struct {
        int64_t seconds;
        bool longPlay;
        int64_t minutes;
    } cases[] = {
        {95 * 60, false, 95},
        {95 * 60, true, 48},
        {95 * 60 + 1, false, 96},
        {95 * 60 + 1, true, 48},
        {96 * 60, true, 48},
        {1, false, 1},
        {1, true, 1},
        {0, false, 0},
        {-60, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(neededTapeMinutes(c.seconds, c.longPlay), c.minutes) << c.seconds << " " << c.longPlay;
}

TEST(Room, BestFitFirstWithTheWindPosition) {
    CCatalog catalog;
    // The 30 minutes of "y" are in LP and use up only 15 minutes of tape.
    addCassette(catalog, 5, "A", 180, {{"x", 0, 3600}, {"y", 3600, 5400, false}}); // 180-60-15 = 105 free
    addCassette(catalog, 2, "B", 120, {});                                         // 120
    // The film fills 6600 seconds, 110 of the 240 minutes; the ten minutes before it count as
    // free.
    addCassette(catalog, 9, "C", 240, {{"z", 600, 7200}});                         // 130
    addCassette(catalog, 1, "D", 150, {{"w", 0, 1800}});                           // 120, lower number
    addCassette(catalog, 4, "E", 60, {});                                          // too little
    std::vector<std::pair<int, int>> seen;
    std::vector<int32_t> wind;
    for (const RoomOnTape& room : cassettesWithRoom(catalog, 95)) {
        seen.push_back({room.cassette->number, room.freeMinutes});
        wind.push_back(room.windSeconds);
    }
    // The least sufficient room comes first, and equal room goes by number: tape 1 precedes tape 2
    // although it was added later.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{5, 105}, {1, 120}, {2, 120}, {9, 130}}));
    // The position is where the recordings end, not the tape used up: tape 5 winds to 5400
    // although its LP film counts half. An empty tape starts at 0.
    EXPECT_EQ(wind, (std::vector<int32_t>{5400, 1800, 0, 7200}));
    // The roomiest tape has 130 minutes, so one more finds none; asking for 0 lets in even the
    // 60-minute tape.
    EXPECT_EQ(cassettesWithRoom(catalog, 131).size(), 0u);
    EXPECT_EQ(cassettesWithRoom(catalog, 0).size(), 5u);
}

TEST(Room, WindPositionIsTheLargestEndNotTheLast) {
    CCatalog catalog;
    // The film that ends last is listed first. Going by the last entry would give 3000, inside the
    // stretch before "late", and a long recording from there would run into it.
    CCassette* c = addCassette(catalog, 1, "", {{"late", 5000, 9000}, {"early", 0, 3000}});
    EXPECT_EQ(windPosition(*c), 9000);
}

} // namespace
