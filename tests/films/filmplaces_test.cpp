#include "films/filmplaces.h"
#include "tests/support/xorshift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(FilmPlaces, EveryFilmGetsItsOwnPlaceBackInAnyRowOrder) {
    std::vector<CFilm> films(5000);
    std::vector<FilmRow> rows;
    std::vector<uint32_t> places;
    for (size_t i = 0; i < films.size(); ++i) {
        rows.push_back({&films[i], nullptr});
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
    EXPECT_TRUE(known.placesOf({}, places));
    EXPECT_TRUE(places.empty());

    known.assign(two, {5, 6});
    places = {42};
    EXPECT_FALSE(known.placesOf({{&films[0], nullptr}, {&films[2], nullptr}}, places));
    EXPECT_FALSE(known.placesOf({{&films[0], nullptr}, {nullptr, nullptr}}, places));
    EXPECT_EQ(places, std::vector<uint32_t>{42});
    EXPECT_TRUE(known.placesOf({two[1], two[0]}, places));
    EXPECT_EQ(places, (std::vector<uint32_t>{6, 5}));

    known.clear();
    EXPECT_FALSE(known.placesOf(two, places));
}

} // namespace
