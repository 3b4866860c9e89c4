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

// Rows in catalogue order are answered by following the catalogue; any other row builds the table. Both
// must answer alike, whatever order the questions come in: across empty cassettes, a row repeated, a
// stray film in the middle, catalogue order after a jump.
TEST(CassetteIndex, AnyOrderOfQuestionsGetsTheCataloguesAnswers) {
    CCatalog catalog;
    addCassette(catalog, 1, "", {});
    addCassette(catalog, 2, "", {film("a", 0, 1), film("b", 0, 1)});
    addCassette(catalog, 3, "", {});
    addCassette(catalog, 4, "", {});
    addCassette(catalog, 5, "", {film("c", 0, 1)});
    addCassette(catalog, 6, "", {film("d", 0, 1), film("e", 0, 1)});
    addCassette(catalog, 7, "", {});
    const std::vector<CFilm*> f = filmsOf(catalog);
    CFilm stray = film("s", 0, 1);
    const std::vector<std::vector<const CFilm*>> orders = {
        {f[0], f[1], f[2], f[3], f[4]}, {f[0], f[1], f[2], f[2], f[3], f[4]}, {f[0], &stray, f[1], f[2]},
        {f[0], f[1], f[3], f[2], f[4]}, {f[4], f[3], f[2], f[1], f[0]},       {f[2], f[3], f[4], f[0]},
        {nullptr, f[0], f[1]},
    };
    for (size_t k = 0; k < orders.size(); ++k) {
        const CassetteIndex index(catalog);
        for (const CFilm* asked : orders[k])
            EXPECT_EQ(index.cassetteOf(asked), catalog.cassetteOfFilm(asked)) << "order " << k;
    }
}

} // namespace
