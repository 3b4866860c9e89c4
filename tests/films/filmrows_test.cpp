/*
 * Checks how catalogue records become table rows: the text of a cell, the order of a column, and
 * collecting, sorting and searching rows. Two tables of literal cases pin down filmCellText and
 * compareFilms. The larger sort tests then use compareFilms as their reference, running
 * std::stable_sort with it beside sortFilmRows on the same collected rows and comparing films by
 * address. Sorting by rank has a reference of its own, a stable sort of row indexes.
 */
#include "films/filmrows.h"

#include "model/sortkeys.h"

#include "tests/support/catalogfixture.h"
#include "tests/support/sortthreads.h"
#include "tests/support/testname.h"
#include "tests/support/xorshift.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct CellCase {
    FilmFields film;
    int32_t number;
    // Null leaves the label as CCassette constructs it, while an empty string is assigned
    // explicitly. Both must show as the bare number.
    const char* label;
    bool hoursMinutes;
    FilmColumn column;
    const char* expected;
};

void PrintTo(const CellCase& c, std::ostream* out) {
    *out << '"' << c.film.title << "\" " << c.film.start << ".." << c.film.end << " column " << int(c.column);
}

std::string columnName(FilmColumn column) {
    // The names must follow the values of FilmColumn, with one for each value below
    // kFilmColumnCount, because the range check is the only guard on the index. Values outside,
    // such as -1 or 17 in the case tables, get their number instead, so that a test name can still
    // be made.
    const char* const names[] = {"Title", "Genre", "Length", "Cassette", "Start", "End"};
    const int index = int(column);
    return index >= 0 && index < kFilmColumnCount ? names[index] : "Column" + testNumber(index);
}

class CellText : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellText, IsFormattedFromTheRecords) {
    const CellCase& c = GetParam();
    CFilm film = makeFilm(c.film);
    CCassette cassette;
    cassette.number = c.number;
    if (c.label != nullptr)
        cassette.label.assign(c.label);
    EXPECT_EQ(filmCellText({&film, &cassette}, c.column, c.hoursMinutes), c.expected);
}

// Lengths are whole minutes, rounded down: 159 - 100 = 59 seconds give 0, 3599 give 59, and 36300
// give 605 minutes, shown as 10:05. Start and end keep their seconds, so 3 * 3600 + 61 is
// 03:01:01. Cassette numbers are padded to three digits but not cut, as 1234 shows. The label
// literal is split after \xE1 because the d that follows would otherwise be read as another hex
// digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellText,
    ::testing::Values(CellCase{{"Alf", 0, 5400, true, "komedie"}, 1, "", false, FilmColumn::Title, "Alf"},
                      CellCase{{"Alf", 0, 5400, true, "komedie"}, 1, "", false, FilmColumn::Genre, "komedie"},
                      CellCase{{"", 0, 5400}, 1, "", false, FilmColumn::Title, ""},
                      CellCase{{"A", 0, 5400}, 1, "", true, FilmColumn::Length, "1:30"},
                      CellCase{{"A", 0, 5400}, 1, "", false, FilmColumn::Length, "90 min."},
                      CellCase{{"A", 100, 159}, 1, "", true, FilmColumn::Length, "0:00"},
                      CellCase{{"A", 100, 159}, 1, "", false, FilmColumn::Length, "0 min."},
                      CellCase{{"A", 0, 3599}, 1, "", false, FilmColumn::Length, "59 min."},
                      CellCase{{"A", 0, 36000 + 5 * 60}, 1, "", true, FilmColumn::Length, "10:05"},
                      // Positions far apart must not overflow 32 bits on the way to the minutes.
                      CellCase{
                          {"A", INT32_MIN, INT32_MAX}, 1, "", false, FilmColumn::Length, "71582788 min."},
                      CellCase{{"A", 0, 1}, 7, "", false, FilmColumn::Cassette, "007 "},
                      CellCase{{"A", 0, 1}, 7, nullptr, false, FilmColumn::Cassette, "007 "},
                      CellCase{{"A", 0, 1},
                               7,
                               "Poh\xE1"
                               "dky",
                               false,
                               FilmColumn::Cassette,
                               "007 Poh\xE1"
                               "dky"},
                      CellCase{{"A", 0, 1}, 1234, "x", false, FilmColumn::Cassette, "1234 x"},
                      CellCase{{"A", 5400, 3 * 3600 + 61}, 1, "", false, FilmColumn::Start, "01:30:00"},
                      CellCase{{"A", 5400, 3 * 3600 + 61}, 1, "", false, FilmColumn::End, "03:01:01"},
                      CellCase{{"A", 0, 1}, 1, "", false, FilmColumn(kFilmColumnCount), ""},
                      CellCase{{"A", 0, 1}, 1, "", false, FilmColumn(-1), ""}),
    [](const auto& info) {
        const CellCase& c = info.param;
        // The null and the empty label both expect "007 ", so without the suffix two cases would
        // share a name, and GoogleTest requires unique ones.
        return testName({columnName(c.column), c.expected}) + (c.label == nullptr ? "_NoLabel" : "");
    });

TEST(CellTextWithoutRecords, IsEmpty) {
    CFilm film;
    EXPECT_EQ(filmCellText({nullptr, nullptr}, FilmColumn::Title, false), "");
    EXPECT_EQ(filmCellText({&film, nullptr}, FilmColumn::Cassette, false), "");
}

struct CompareCase {
    FilmFields a;
    FilmFields b;
    FilmColumn column;
    // Compared exactly for a against b, but only by sign for the reverse. For Length it is the
    // difference in seconds, held within int; the cases for other columns expect -1, 0 or 1.
    int expected;
};

void PrintTo(const CompareCase& c, std::ostream* out) {
    *out << '"' << c.a.title << "\" " << c.a.start << ".." << c.a.end << " vs \"" << c.b.title << "\" "
         << c.b.start << ".." << c.b.end << " column " << int(c.column);
}

class CompareFilms : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareFilms, GivesTheOrderOfTheColumn) {
    const CompareCase& c = GetParam();
    const CFilm a = makeFilm(c.a);
    const CFilm b = makeFilm(c.b);
    EXPECT_EQ(compareFilms(&a, &b, c.column), c.expected);
    // The same pair the other way round gives the opposite order.
    const int reverse = compareFilms(&b, &a, c.column);
    // The macro splits at the comma, so its two arguments are reverse < 0 and c.expected > 0.
    EXPECT_EQ(reverse<0, c.expected> 0);
    EXPECT_EQ(reverse > 0, c.expected < 0);
}

// Bytes must compare as unsigned: Z is 0x5A, a is 0x61 and \xC8 is 200, but as a signed char \xC8
// would be -56 and come before both. Length subtracts, 3540 - 3599 = -59, while the widest pair
// differs by 2^33 - 2 and is held at INT_MAX. Start gives -1 for 60 against 120, not -60, and its
// INT32_MIN and INT32_MAX pair would overflow a plain 32-bit subtraction.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareFilms,
    ::testing::Values(
        // Unsigned code page 1250 bytes: upper case, then lower case, then accented letters.
        CompareCase{{"Zorro", 0, 0}, {"alfa", 0, 0}, FilmColumn::Title, -1},
        CompareCase{{"alfa", 0, 0},
                    {"\xC8"
                     "apek",
                     0, 0},
                    FilmColumn::Title,
                    -1},
        CompareCase{{"Zorro", 0, 0},
                    {"\xC8"
                     "apek",
                     0, 0},
                    FilmColumn::Title,
                    -1},
        CompareCase{{"abc", 0, 0}, {"abd", 0, 0}, FilmColumn::Title, -1},
        CompareCase{{"ab", 0, 0}, {"abc", 0, 0}, FilmColumn::Title, -1},
        CompareCase{{"", 0, 0}, {"a", 0, 0}, FilmColumn::Title, -1},
        CompareCase{{"same", 0, 10}, {"same", 0, 20}, FilmColumn::Title, 0},
        CompareCase{{"x", 0, 0, true, "drama"},
                    {"a", 0, 0, true,
                     "\x9A"
                     "ok"},
                    FilmColumn::Genre,
                    -1},
        CompareCase{{"x", 0, 0, true, "Drama"}, {"a", 0, 0, true, "drama"}, FilmColumn::Genre, -1},
        // The difference in seconds: same whole minutes, still ordered.
        CompareCase{{"a", 0, 3540}, {"b", 0, 3599}, FilmColumn::Length, -59},
        CompareCase{{"a", 100, 200}, {"b", 5000, 5100}, FilmColumn::Length, 0},
        // Lengths 2^32 - 1 and -(2^32 - 1) seconds: the sign survives.
        CompareCase{{"a", INT32_MIN, INT32_MAX}, {"b", INT32_MAX, INT32_MIN}, FilmColumn::Length, INT_MAX},
        CompareCase{{"a", 60, 9000}, {"b", 120, 100}, FilmColumn::Start, -1},
        CompareCase{{"a", INT32_MIN, 0}, {"b", INT32_MAX, 0}, FilmColumn::Start, -1},
        CompareCase{{"a", 0, 9000}, {"b", 0, 100}, FilmColumn::End, 1},
        CompareCase{{"a", 0, 1}, {"b", 0, 2}, FilmColumn::Cassette, 0},
        CompareCase{{"a", 0, 1}, {"b", 0, 2}, FilmColumn(17), 0}),
    [](const auto& info) {
        const CompareCase& c = info.param;
        const char* order = c.expected < 0 ? "Before" : c.expected > 0 ? "After" : "Same";
        // The index keeps names unique: two Start cases both read a before b.
        return testName({columnName(c.column), c.a.title, order, c.b.title, std::to_string(info.index)});
    });

std::vector<std::string> titles(const std::vector<FilmRow>& rows) {
    std::vector<std::string> result;
    for (const FilmRow& row : rows)
        result.emplace_back(row.film->title.data());
    return result;
}

TEST(CollectFilmRows, FollowsCatalogueThenCassetteOrder) {
    CCatalog catalog;
    EXPECT_TRUE(collectFilmRows(&catalog).empty());
    EXPECT_TRUE(collectFilmRows(nullptr).empty());
    addCassette(catalog, 1, "", {});
    EXPECT_TRUE(collectFilmRows(&catalog).empty());

    CCassette* second = addCassette(catalog, 2, "", {{"c", 0, 1}, {"a", 1, 2}});
    CCassette* third = addCassette(catalog, 3, "", {{"b", 0, 1}});
    const std::vector<FilmRow> rows = collectFilmRows(&catalog);
    EXPECT_EQ(titles(rows), (std::vector<std::string>{"c", "a", "b"}));
    ASSERT_EQ(rows.size(), 3u);
    // The rows point at the catalogue's own records, not at copies, so they can be used only as
    // long as those records exist.
    EXPECT_EQ(rows[0].film, second->films.getAt(0));
    EXPECT_EQ(rows[1].cassette, second);
    EXPECT_EQ(rows[2].cassette, third);
}

TEST(SortFilmRows, IsStableAndAscending) {
    CCatalog catalog;
    addCassette(catalog, 1, "", {{"b", 0, 600}, {"a1", 0, 60}, {"a2", 0, 600}, {"c", 0, 60}});
    std::vector<FilmRow> rows = collectFilmRows(&catalog);

    // a1 and c last 60 seconds, b and a2 600. Within each pair the catalogue order stands, so b
    // precedes a2 although a2 would come first by title.
    sortFilmRows(rows, FilmColumn::Length);
    EXPECT_EQ(titles(rows), (std::vector<std::string>{"a1", "c", "b", "a2"}));
    sortFilmRows(rows, FilmColumn::Length);
    EXPECT_EQ(titles(rows), (std::vector<std::string>{"a1", "c", "b", "a2"}));
    sortFilmRows(rows, FilmColumn::Title);
    EXPECT_EQ(titles(rows), (std::vector<std::string>{"a1", "a2", "b", "c"}));
    // The cassette column has no comparison: the order stays as it is.
    sortFilmRows(rows, FilmColumn::Cassette);
    EXPECT_EQ(titles(rows), (std::vector<std::string>{"a1", "a2", "b", "c"}));
}

TEST(FindFilmRow, FindsTheFilmByIdentity) {
    CCatalog catalog;
    CCassette* first = addCassette(catalog, 1, "", {{"a", 0, 1}, {"b", 0, 1}, {"c", 0, 1}});
    CCassette* other = addCassette(catalog, 2, "", {{"d", 0, 1}});
    // The list order differs from the catalogue: a is film 0 on its cassette but row 2 here, and b
    // is left out as a film that isn't shown.
    std::vector<CFilm*> films = {other->films.getAt(0), first->films.getAt(2), first->films.getAt(0)};

    EXPECT_EQ(findFilmRow(films, first->films.getAt(0)), 2);
    EXPECT_EQ(findFilmRow(films, first->films.getAt(1)), -1);
    EXPECT_EQ(findFilmRow(films, nullptr), -1);
    // Identity, not content: a copy of a shown film has no row.
    const CFilm copy = *first->films.getAt(0);
    EXPECT_EQ(findFilmRow(films, &copy), -1);
}

TEST(FindMatchingRow, WalksFromTheFirstRowToTheLast) {
    CCatalog catalog;
    addCassette(catalog, 1, "",
                {{"Abeceda", 0, 1}, {"Pohadka o abc", 0, 1}, {"ABC", 0, 1}, {"Jiny", 0, 1}, {"abc", 0, 1}});
    std::vector<CFilm*> films;
    for (const FilmRow& row : collectFilmRows(&catalog))
        films.push_back(row.film);

    // Case is ignored, so row 2, ABC, matches. Row 1 has abc only at its end and is passed over
    // until kMatchAnywhere is set.
    EXPECT_EQ(findMatchingRow(films, 0, "abc", kMatchTitle), 2);
    EXPECT_EQ(findMatchingRow(films, 0, "abc", kMatchTitle | kMatchAnywhere), 1);
    EXPECT_EQ(findMatchingRow(films, 3, "abc", kMatchTitle), 4);
    // Starting at 5, the number of rows, is allowed and finds nothing: the search doesn't wrap
    // round to rows 2 or 4.
    EXPECT_EQ(findMatchingRow(films, 5, "abc", kMatchTitle), -1);
    EXPECT_EQ(findMatchingRow(films, 0, "zzz", kMatchTitle | kMatchAnywhere), -1);
    // An empty query would match every title; here it finds nothing.
    EXPECT_EQ(findMatchingRow(films, 0, "", kMatchTitle), -1);
    EXPECT_EQ(findMatchingRow(films, 0, nullptr, kMatchTitle), -1);
    EXPECT_EQ(findMatchingRow({}, 0, "a", kMatchTitle), -1);
}

} // namespace

namespace {

// Titles and genres that defeat a short key: equal eight-byte prefixes that differ after them, texts
// that end inside the prefix or exactly at its end, bytes above 0x80 of code page 1250, empty texts and
// equal texts whose films must keep their order.
const char* const kTrickyTexts[] = {
    "",
    "",
    "Star Trek: Voyager",
    "Star Trek: Enterprise",
    "Star Tre",
    "Star Trek",
    "Star Tre\xE8",
    "Star Tr",
    "\xC8"
    "apek",
    "\xE8"
    "apek",
    "Zorro",
    "alfa",
    "alfa",
    "\x8A"
    "kola \x9A"
    "kola",
    "\x8A"
    "kola \x9A"
    "kolb",
    "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
    "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
    "\x80",
    "a",
    "Star Trek: Voyager",
};

} // namespace

TEST(SortFilmRows, GivesTheOrderOfAStableSortWithCompareFilms) {
    CCatalog catalog;
    CCassette cassette;
    const size_t count = sizeof kTrickyTexts / sizeof kTrickyTexts[0];
    for (size_t i = 0; i < count; ++i) {
        // Lengths and positions repeat, some beyond what int32 differences hold.
        const int32_t start = i % 3 == 0 ? INT32_MIN : int32_t(i % 4) * 60;
        // Rows 0 and 15 run from INT32_MIN to INT32_MAX, a length of 2^32 - 1 seconds, and tie.
        // Row 3 runs from INT32_MIN to 0, which is 2^31 and already one more than int32 holds.
        const int32_t end = i % 5 == 0 ? INT32_MAX : int32_t(i % 3) * 600;
        // Genres take the same texts from the other end, so the two text columns have different
        // orders and sorting by the wrong one shows.
        cassette.films.append(makeFilm({kTrickyTexts[i], start, end, true, kTrickyTexts[count - 1 - i]}));
    }
    catalog.cassettes.append(cassette);
    // Both sorts start from copies of these rows, so films can be compared by address. That also
    // tells equal texts apart: the films with the two empty titles must keep their order.
    const std::vector<FilmRow> catalogueOrder = collectFilmRows(&catalog);

    for (FilmColumn column :
         {FilmColumn::Title, FilmColumn::Genre, FilmColumn::Length, FilmColumn::Start, FilmColumn::End}) {
        SCOPED_TRACE(int(column));
        std::vector<FilmRow> expected = catalogueOrder;
        // Only a negative result means before. Equal films answer false both ways, and the stable
        // sort then leaves them in catalogue order.
        std::stable_sort(expected.begin(), expected.end(), [column](const FilmRow& a, const FilmRow& b) {
            return compareFilms(a.film, b.film, column) < 0;
        });
        std::vector<FilmRow> sorted = catalogueOrder;
        sortFilmRows(sorted, column);
        ASSERT_EQ(sorted.size(), expected.size());
        for (size_t i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(sorted[i].film, expected[i].film) << "row " << i;
    }
}

TEST(SortFilmRows, ManyRowsWithSharedPrefixesSortAsCompareFilmsSorts) {
    // Enough rows for the radix sort of the keys, also within the rows that share a prefix; titles from a few
    // pieces, so prefixes of eight, sixteen and more bytes repeat, texts end at and around those lengths, and
    // equal titles abound.
    const char* const pieces[] = {"Star Tre", "k", "\xE8", "\x80", "\xFF", "Z", "a", " ", ""};
    XorShift32 next(2463534242u);
    CCatalog catalog;
    CCassette cassette;
    for (int i = 0; i < 40000; ++i) {
        std::string title;
        std::string genre;
        for (uint32_t n = next() % 5; n > 0; --n)
            title += pieces[next() % 9];
        // At most two of nine pieces allow no more than 1 + 9 + 81 = 91 spellings for 40000 rows,
        // so some genre is shared by at least 440 films whose order rests on stability alone.
        for (uint32_t n = next() % 3; n > 0; --n)
            genre += pieces[next() % 9];
        // About one position in seven takes any 32-bit value, negative ones included, so end -
        // start can lie outside int32. The rest stay below 1000 and repeat.
        const int32_t start = next() % 7 == 0 ? int32_t(next()) : int32_t(next() % 1000);
        const int32_t end = next() % 7 == 0 ? int32_t(next()) : int32_t(next() % 1000);
        cassette.films.append(makeFilm({title.c_str(), start, end, true, genre.c_str()}));
    }
    catalog.cassettes.append(cassette);
    const std::vector<FilmRow> catalogueOrder = collectFilmRows(&catalog);
    for (FilmColumn column :
         {FilmColumn::Title, FilmColumn::Genre, FilmColumn::Length, FilmColumn::Start, FilmColumn::End}) {
        std::vector<FilmRow> expected = catalogueOrder;
        std::stable_sort(expected.begin(), expected.end(), [column](const FilmRow& a, const FilmRow& b) {
            return compareFilms(a.film, b.film, column) < 0;
        });
        std::vector<FilmRow> sorted = catalogueOrder;
        sortFilmRows(sorted, column);
        size_t wrong = 0;
        for (size_t i = 0; i < sorted.size(); ++i)
            wrong += sorted[i].film != expected[i].film;
        EXPECT_EQ(wrong, 0u) << "rows out of place sorting by column " << int(column);
    }
}

// Places below the number of rows (as czechRanks gives them) and any others, repeated and missing
// (the rows past the end of the places rank 0): the order of a stable sort by place.
TEST(SortFilmRowsByRank, GivesTheOrderOfAStableSortByRank) {
    CCatalog catalog;
    CCassette cassette;
    // The films all have the same content, so only the ranks can order them and only the address
    // tells them apart.
    for (int i = 0; i < 3000; ++i)
        cassette.films.append(makeFilm({"", 0, 0, true, ""}));
    catalog.cassettes.append(cassette);
    const std::vector<FilmRow> catalogueOrder = collectFilmRows(&catalog);
    struct RankCase {
        const char* name;
        uint32_t below;    // the places drawn below this
        size_t placeCount; // how many rows have one
    };
    // Ranks are drawn at random and can repeat in each case. With 2000 places, rows 2000 to 2999
    // rank 0 and move to the front, after any earlier rows that drew 0. In the last two cases
    // ranks can exceed the row count, so they can't serve as indexes into an array of that size.
    const RankCase cases[] = {{"Distinct", 3000, 3000},
                              {"Repeated", 40, 3000},
                              {"FewerPlacesThanRows", 3000, 2000},
                              {"AboveTheRows", 7000, 3000},
                              {"AnyNumber", UINT32_MAX, 3000}};
    XorShift32 next(77);
    const SortThreadSettingsKept kept;
    // On one thread and on several, each counting its own stretch of places.
    for (const size_t minRows : {SIZE_MAX, size_t(2)})
        for (const RankCase& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(minRows == SIZE_MAX ? "one thread" : "threads");
            // 3000 rows can't reach SIZE_MAX but are well past 2. The thread count itself isn't
            // set here.
            parallelSortMinRows() = minRows;
            std::vector<uint32_t> ranks(c.placeCount);
            for (uint32_t& rank : ranks)
                rank = c.below == UINT32_MAX ? next() : next() % c.below;
            // Makes sure the largest rank occurs; adding one to it would wrap to 0.
            if (c.below == UINT32_MAX)
                ranks[1] = UINT32_MAX;
            const auto rankOf = [&](size_t i) { return i < ranks.size() ? ranks[i] : 0u; };
            // Holds catalogue indexes, not rows, because a rank belongs to a position in the
            // catalogue order and rankOf needs that position while sorting.
            std::vector<size_t> expected(catalogueOrder.size());
            for (size_t i = 0; i < expected.size(); ++i)
                expected[i] = i;
            std::stable_sort(expected.begin(), expected.end(),
                             [&](size_t a, size_t b) { return rankOf(a) < rankOf(b); });
            std::vector<FilmRow> sorted = catalogueOrder;
            sortFilmRowsByRank(sorted, ranks);
            ASSERT_EQ(sorted.size(), expected.size());
            size_t wrong = 0;
            // expected[i] is the catalogue index of the row due at i. With ranks 2, 0, 0 for three
            // rows, expected would be 1, 2, 0, and sorted[0] would have to be catalogue row 1.
            for (size_t i = 0; i < sorted.size(); ++i)
                wrong += sorted[i].film != catalogueOrder[expected[i]].film;
            EXPECT_EQ(wrong, 0u);
        }
}
