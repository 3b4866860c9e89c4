/*
 * Pins down the film and cassette records: defaults, deep copies, lookup by pointer, clock text,
 * time parsing, free minutes and title matching. A small builder makes the films, and a cassette
 * takes them by append, so the film it holds is an object of its own. The tables keep the expected
 * value beside the input, and one loop walks each of them. Free minutes are checked twice:
 * cassette by cassette against worked values, then for many rows at once against that single
 * calculation.
 */
#include "model/cassette.h"
#include "model/film.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Leaves the genre empty, so a test that needs one assigns it afterwards. The flag is stored as 1
// or 0.
CFilm film(const char* title, int32_t start, int32_t end, bool sp = true) {
    CFilm f;
    f.title.assign(title);
    f.startSeconds = start;
    f.endSeconds = end;
    f.isStandardPlay = sp ? 1 : 0;
    return f;
}

TEST(Records, Defaults) {
    CFilm f;
    EXPECT_TRUE(f.title.isEmpty());
    EXPECT_TRUE(f.genre.isEmpty());
    EXPECT_EQ(f.startSeconds, 0);
    EXPECT_EQ(f.endSeconds, 0);
    EXPECT_EQ(f.isStandardPlay, 1);

    CCassette c;
    EXPECT_EQ(c.number, 0);
    EXPECT_TRUE(c.label.isEmpty());
    EXPECT_EQ(c.lengthMinutes, 240);
    EXPECT_EQ(c.films.itemCount, 0);
    EXPECT_EQ(c.freeMinutes(), 240);
}

TEST(Records, FilmCopiesAreDeep) {
    CFilm a = film("Kolja", 10, 20, false);
    a.genre.assign("Komedie");
    CFilm b(a);
    CFilm c;
    c.copyFrom(a);
    for (const CFilm* copy : {&b, &c}) {
        EXPECT_STREQ(copy->title.chars, "Kolja");
        EXPECT_STREQ(copy->genre.chars, "Komedie");
        // Equal text is not enough here: with a shared buffer, a change to one film would show in
        // the other, so the addresses must differ too.
        EXPECT_NE(copy->title.data(), a.title.data());
        EXPECT_NE(copy->genre.data(), a.genre.data());
        EXPECT_EQ(copy->startSeconds, 10);
        EXPECT_EQ(copy->endSeconds, 20);
        EXPECT_EQ(copy->isStandardPlay, 0);
    }
}

TEST(Records, CassetteCopyFromMakesNewFilmObjects) {
    CCassette source;
    source.number = 7;
    source.label.assign("Komedie 1");
    source.lengthMinutes = 180;
    source.films.append(film("Pel\xED\x9Aky", 0, 6000));
    source.films.append(film("Kolja", 6000, 12000, false));

    CCassette target;
    // The target starts with a film of its own, so a copy that appended without clearing would end
    // with three films instead of two.
    target.films.append(film("old", 0, 1));
    target.copyFrom(source);
    EXPECT_EQ(target.number, 7);
    EXPECT_STREQ(target.label.chars, "Komedie 1");
    EXPECT_NE(target.label.data(), source.label.data());
    EXPECT_EQ(target.lengthMinutes, 180);
    ASSERT_EQ(target.films.itemCount, 2);
    EXPECT_STREQ(target.films.getAt(0)->title.chars, "Pel\xED\x9Aky");
    EXPECT_STREQ(target.films.getAt(1)->title.chars, "Kolja");
    EXPECT_EQ(target.films.getAt(1)->isStandardPlay, 0);
    for (int i = 0; i < 2; ++i) {
        const CFilm* sourceFilm = source.films.getAt(i);
        // The lookup goes by address, so -1 for the source's film proves that the copy made a new
        // object instead of storing the old pointer.
        EXPECT_EQ(target.indexOfFilm(sourceFilm), -1);
        EXPECT_EQ(source.indexOfFilm(sourceFilm), i);
        EXPECT_EQ(target.indexOfFilm(target.films.getAt(i)), i);
    }

    CCassette constructed(source);
    EXPECT_EQ(constructed.films.itemCount, 2);
    EXPECT_EQ(constructed.indexOfFilm(source.films.getAt(0)), -1);

    target.copyFrom(target);
    EXPECT_EQ(target.films.itemCount, 2) << "copying onto itself must not clear the films";
}

TEST(Records, IndexOfFilmComparesPointers) {
    CCassette a, b;
    a.films.append(film("Kolja", 0, 10));
    b.films.append(film("Kolja", 0, 10));
    EXPECT_EQ(a.indexOfFilm(b.films.getAt(0)), -1);
    EXPECT_EQ(a.indexOfFilm(nullptr), -1);
    CFilm query = film("Kolja", 0, 10);
    EXPECT_EQ(a.indexOfFilm(&query), -1);
}

struct FormatCase {
    int32_t seconds;
    const char* text;
};

TEST(Records, FormatStartAndEnd) {
    // Hours are not wrapped at 24 and the division truncates toward zero, so each part carries the
    // sign: -61 is 0 hours, -1 minute and -1 second. INT_MIN gives -596523 hours, -14 minutes and
    // -8 seconds, the longest text at 14 characters, or 15 bytes with the terminator.
    const FormatCase cases[] = {
        {0, "00:00:00"},          {59, "00:00:59"},      {3599, "00:59:59"}, {5400, "01:30:00"},
        {45296, "12:34:56"},      {360000, "100:00:00"}, {-61, "00:-1:-1"},  {INT_MIN, "-596523:-14:-8"},
        {INT_MAX, "596523:14:07"}};
    for (const FormatCase& c : cases) {
        char buffer[32];
        std::memset(buffer, 'x', sizeof buffer);
        CFilm f;
        f.startSeconds = c.seconds;
        f.endSeconds = c.seconds;
        EXPECT_EQ(f.formatStart(buffer), buffer);
        EXPECT_STREQ(buffer, c.text) << c.seconds;
        EXPECT_LE(std::strlen(buffer), 14u);
        EXPECT_EQ(buffer[16], 'x') << "writes no more than 16 bytes";
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_STREQ(f.formatEnd(buffer), c.text);
    }
    CFilm f;
    EXPECT_EQ(f.formatStart(nullptr), nullptr);
    EXPECT_EQ(f.formatEnd(nullptr), nullptr);
}

struct TimeCase {
    const char* text;
    int32_t seconds;
};

TEST(Records, ParseTime) {
    // Bare numbers count as hours, minutes and seconds in turn, whatever separates them: 1:30:15
    // is 3600 + 1800 + 15 = 5415. An m makes its number minutes and ends the reading, so 90m is
    // 5400 and 1m30 is only 60. Text without a number gives 0.
    const TimeCase cases[] = {
        {"2", 7200},
        {"1:30", 5400},
        {"1:30:00", 5400},
        {"1:30:15", 5415},
        {"1.30.15", 5415},
        {"90m", 5400},
        {"1:30m", 5400},
        {"2h", 7200},
        {"", 0},
        {"1m30", 60},
        {"x", 0},
        {"0:0:7", 7},
        {"1:", 3600},
        {"1 30 15", 5415},
        {"00:45:00", 2700},
        {"1:30:15:99", 5415 + 0}, // only three numbers count
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(parseTime(c.text), c.seconds) << '"' << c.text << '"';
    EXPECT_EQ(parseTime(nullptr), 0);
}

struct FreeCase {
    const char* name;
    int32_t length;
    std::vector<CFilm> films;
    int32_t expected;
};

TEST(Records, FreeMinutes) {
    // Standard play costs its full time and the other speed half, with part minutes dropped: 5400
    // s at SP is 90 minutes, 3600 s at LP is 30, and 240 - 120 leaves 120. An end before the start
    // adds time, 600 s giving 250. The last two rows need sums and differences wider than 32 bits.
    const FreeCase cases[] = {
        {"empty", 240, {}, 240},
        {"SP 119 s", 240, {film("a", 0, 119, true)}, 239},
        {"LP 119 s", 240, {film("a", 0, 119, false)}, 240},
        {"90 SP + 60 LP", 240, {film("a", 0, 5400, true), film("b", 5400, 9000, false)}, 120},
        {"end before start", 240, {film("a", 600, 0, true)}, 250},
        {"overrun", 180, {film("a", 0, 4 * 3600, true)}, -60},
        {"sum beyond int32", 240, {film("a", 0, INT_MAX, true), film("b", 0, INT_MAX, true)}, 240 - 71582788},
        {"extreme span", 0, {film("a", INT_MIN, INT_MAX, false)}, -35791394},
    };
    for (const FreeCase& c : cases) {
        CCassette cassette;
        cassette.lengthMinutes = c.length;
        for (const CFilm& f : c.films)
            cassette.films.append(f);
        EXPECT_EQ(cassette.freeMinutes(), c.expected) << c.name;
    }
}

// The side-by-side walk gives every cassette what freeMinutes gives, whatever the lengths of the lists
// walked together and wherever the nulls and empty lists fall.
TEST(Records, FreeMinutesOfManyMatchesEachCassette) {
    // A fixed seed gives the same cassettes on each run, so a failing row can be found again. The
    // shift drops the low bits, which vary least in a generator of this kind.
    uint32_t state = 1250;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::vector<CCassette> cassettes(203);
    for (CCassette& cassette : cassettes) {
        // Shifting the 24-bit value left by 8 spreads it over the whole int32 range, negatives
        // included; the other branch stays within 0 to 399.
        cassette.lengthMinutes = next() % 7 == 0 ? int32_t(next() << 8) : int32_t(next() % 400);
        for (uint32_t n = next() % 5 == 0 ? 0 : next() % 23; n > 0; --n) {
            const int32_t start = int32_t(next() % 40000);
            const int32_t end = next() % 9 == 0 ? int32_t(next() << 8) : start + int32_t(next() % 9000) - 600;
            cassette.films.append(film("f", start, end, next() % 3 != 0));
        }
    }
    // The rows point into the vector above, which must not grow from here on.
    std::vector<const CCassette*> rows;
    for (const CCassette& cassette : cassettes)
        rows.push_back(next() % 11 == 0 ? nullptr : &cassette);
    for (const size_t count : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), rows.size()}) {
        // The filler 12345 exposes a row that was left unwritten, since a null row must come out
        // as 0.
        std::vector<int32_t> minutes(count, 12345);
        freeMinutesOf(rows.data(), count, minutes.data());
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(minutes[i], rows[i] != nullptr ? rows[i]->freeMinutes() : 0) << count << " row " << i;
    }
}

struct MatchCase {
    const char* title;
    const char* query; // null: no query film
    int options;
    int expected;
};

TEST(Records, Matches) {
    // A match is 0 and a miss -1. With 0x1 the title must begin with the query, so load misses
    // Matrix Reloaded; 0x101 finds it anywhere. Without the 0x1 bit nothing is compared and the
    // film matches. The split literals stop a hex escape from taking the following e as another
    // digit.
    const MatchCase cases[] = {
        {"Terminator", "ter", 0x1, 0},
        {"terminator", "ter", 0x1, 0},
        {"Matrix Reloaded", "ter", 0x1, -1},
        {"Matrix Reloaded", "load", 0x101, 0},
        {"Matrix Reloaded", "load", 0x1, -1},
        {"Matrix Reloaded", "RELOADED", 0x101, 0},
        {"Ter", "Terminator", 0x1, -1},
        {"Ter", "Terminator", 0x101, -1},
        {"\xC8"
         "esk\xFD sen",
         "\xE8"
         "esk",
         0x1, -1}, // Č is not č
        {"\xC8"
         "esk\xFD sen",
         "\xE8"
         "esk",
         0x101, -1},
        {"\xC8"
         "esk\xFD sen",
         "\xC8"
         "ESK",
         0x1, 0}, // the ASCII letters still fold
        {"Pel\xED\x9Aky", "\xED\x9A", 0x101, 0},
        {"Matrix Reloaded", "ter", 0, 0},
        {"Matrix Reloaded", "ter", 0x100, 0},
        {"Matrix Reloaded", nullptr, 0x101, 0},
        {"Matrix Reloaded", "", 0x1, 0},
        {"Matrix Reloaded", "", 0x101, 0},
        {"", "", 0x1, 0},
        {"", "a", 0x101, -1},
    };
    for (const MatchCase& c : cases) {
        const CFilm f = film(c.title, 0, 0);
        if (c.query == nullptr) {
            EXPECT_EQ(f.matches(nullptr, c.options), c.expected) << c.title;
            continue;
        }
        const CFilm query = film(c.query, 0, 0);
        EXPECT_EQ(f.matches(&query, c.options), c.expected)
            << '"' << c.title << "\" / \"" << c.query << "\" options " << std::hex << c.options;
    }
    EXPECT_EQ(matchText("abc", nullptr, 0x1), 0);
    EXPECT_EQ(matchText(nullptr, "a", 0x1), -1);
}

} // namespace
