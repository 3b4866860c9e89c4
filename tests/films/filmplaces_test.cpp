/*
 * Checks that FilmPlaces hands back, for rows in whatever order, the number that assign gave each
 * film. The tests assign places to rows, ask placesOf for a reordered or partly unknown list, and
 * compare the result with an answer worked out without FilmPlaces. The threaded suite does the
 * same for a large scattered set of films under several thread counts. Fixed seeds make each run
 * use the same numbers.
 */
#include "films/filmplaces.h"
#include "model/sortkeys.h"
#include "tests/support/sortthreads.h"
#include "tests/support/xorshift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(FilmPlaces, EveryFilmGetsItsOwnPlaceBackInAnyRowOrder) {
    std::vector<CFilm> films(5000);
    std::vector<FilmRow> rows;
    std::vector<uint32_t> places;
    for (size_t i = 0; i < films.size(); ++i) {
        rows.push_back({&films[i], nullptr});
        // 7 and 5000 share no factor, so the remainders run through 0 to 4999 once each: row 1
        // gets 7, row 715 gets 5005 % 5000 = 5. A place read from the wrong film therefore shows
        // as a wrong number.
        places.push_back(uint32_t(i * 7 % 5000)); // shared places allowed, any order
    }
    FilmPlaces known;
    known.assign(rows, places);
    XorShift32 random(7);
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (size_t i = order.size() - 1; i > 0; --i)
        std::swap(order[i], order[random() % (i + 1)]);
    std::vector<FilmRow> shuffled;
    for (size_t i : order)
        shuffled.push_back(rows[i]);
    std::vector<uint32_t> found;
    ASSERT_TRUE(known.placesOf(shuffled, found));
    ASSERT_EQ(found.size(), shuffled.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(found[i], places[order[i]]) << i;
}

TEST(FilmPlaces, AFilmWithoutAPlaceOrARowWithoutAFilmAnswersFalseAndLeavesThePlaces) {
    std::vector<CFilm> films(3);
    const std::vector<FilmRow> two = {{&films[0], nullptr}, {&films[1], nullptr}};
    FilmPlaces known;
    std::vector<uint32_t> places = {42};
    EXPECT_FALSE(known.placesOf(two, places)) << "nothing assigned yet";
    // With no rows nothing can be unknown, so the answer is true even before assign, and the 42 is
    // emptied out.
    EXPECT_TRUE(known.placesOf({}, places));
    EXPECT_TRUE(places.empty());

    known.assign(two, {5, 6});
    places = {42};
    // The first film has a place and only the second fails, so the 42 that stays shows that no
    // partial result is written.
    EXPECT_FALSE(known.placesOf({{&films[0], nullptr}, {&films[2], nullptr}}, places));
    EXPECT_FALSE(known.placesOf({{&films[0], nullptr}, {nullptr, nullptr}}, places));
    EXPECT_EQ(places, std::vector<uint32_t>{42});
    EXPECT_TRUE(known.placesOf({two[1], two[0]}, places));
    EXPECT_EQ(places, (std::vector<uint32_t>{6, 5}));

    known.clear();
    EXPECT_FALSE(known.placesOf(two, places));
}

// On threads, each taking the films of a stretch of the table: every film its row's place, a film in two
// rows the later row's, rows without a film skipped, and the places read back on threads as well.
class FilmPlacesThreaded : public testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        parallelSortMinRows() = 2;
        sortThreadCount() = GetParam();
    }
    // Constructed with the fixture, so before SetUp changes the thread settings, and destroyed
    // after the test body.
    SortThreadSettingsKept kept;
};

TEST_P(FilmPlacesThreaded, GiveThePlacesOfOneThread) {
    // Films at random places among many, so that their slots collide as in a real catalogue and some
    // probes reach the end of a thread's stretch.
    std::vector<CFilm> pool(200000);
    XorShift32 random(11);
    std::vector<CFilm*> films;
    for (CFilm& film : pool)
        if (random() % 10 == 0)
            films.push_back(&film);
    std::vector<FilmRow> rows;
    std::vector<uint32_t> places;
    for (size_t i = 0; i < films.size(); ++i) {
        rows.push_back({films[i], nullptr});
        places.push_back(random() % 1000);
        if (i % 97 == 0) {
            rows.push_back({nullptr, nullptr});
            places.push_back(random() % 1000);
        }
        if (i % 89 == 0) { // the same film again, later, with another place
            // Film i / 2 already has its row, since i / 2 <= i; at i = 178 film 89 comes again.
            // Its new place is at least 1000 and its earlier one below 1000, so the two can't be
            // confused.
            rows.push_back({films[i / 2], nullptr});
            places.push_back(1000 + random() % 1000);
        }
    }
    // Later rows overwrite earlier ones here, which states the rule for repeated films
    // independently of FilmPlaces.
    std::vector<uint32_t> expected(pool.size());
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].film != nullptr)
            expected[size_t(rows[i].film - pool.data())] = places[i];
    FilmPlaces known;
    known.assign(rows, places);
    std::vector<FilmRow> each;
    for (CFilm* film : films)
        each.push_back({film, nullptr});
    std::vector<uint32_t> found;
    ASSERT_TRUE(known.placesOf(each, found));
    ASSERT_EQ(found.size(), films.size());
    size_t wrong = 0;
    for (size_t i = 0; i < films.size(); ++i)
        wrong += found[i] != expected[size_t(films[i] - pool.data())];
    EXPECT_EQ(wrong, 0u);
    const std::vector<uint32_t> before = found;
    each[each.size() / 2].film = nullptr;
    EXPECT_FALSE(known.placesOf(each, found));
    EXPECT_EQ(found, before) << "left alone";
    // Lives outside pool, so no assigned row can have its address.
    CFilm stranger;
    each[each.size() / 2].film = &stranger;
    EXPECT_FALSE(known.placesOf(each, found));
}

INSTANTIATE_TEST_SUITE_P(Threads, FilmPlacesThreaded, testing::Values(1u, 2u, 3u, 8u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             return "Threads" + std::to_string(info.param);
                         });

} // namespace
