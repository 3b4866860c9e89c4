#include "output/cassetteindex.h"

#include "tests/output/fixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(CassetteIndex, AnswersAsTheCatalogueDoes) {
    CCatalog catalog;
    addCassette(catalog, 1, "a", {film("x", 0, 60), film("y", 60, 120)});
    addCassette(catalog, 2, "b", {});
    addCassette(catalog, 3, "c", {film("x", 0, 60)}); // same contents, another object
    const CassetteIndex index(catalog);
    for (CFilm* f : filmsOf(catalog))
        EXPECT_EQ(index.cassetteOf(f), catalog.cassetteOfFilm(f));
    EXPECT_EQ(index.cassetteOf(filmsOf(catalog)[2])->number, 3);

    CFilm stray = film("x", 0, 60);
    EXPECT_EQ(index.cassetteOf(&stray), nullptr);
    EXPECT_EQ(index.cassetteOf(nullptr), nullptr);
}

// Enough films for long probe runs in the table: every film still finds its own cassette, and films
// the catalogue does not hold find none.
TEST(CassetteIndex, ManyFilmsEachFindTheirCassette) {
    CCatalog catalog;
    for (int c = 0; c < 300; ++c) {
        CCassette cassette;
        cassette.number = c;
        for (int f = 0; f < c % 23; ++f)
            cassette.films.append(film("f", 0, 60));
        catalog.cassettes.append(cassette);
    }
    const CassetteIndex index(catalog);
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode)
        for (auto* f = node->item->films.first; f != nullptr; f = f->nextNode)
            ASSERT_EQ(index.cassetteOf(f->item), node->item);
    std::vector<CFilm> strays(500, film("s", 0, 1));
    for (const CFilm& stray : strays)
        ASSERT_EQ(index.cassetteOf(&stray), nullptr);

    const CCatalog empty;
    EXPECT_EQ(CassetteIndex(empty).cassetteOf(&strays[0]), nullptr);
}

} // namespace
