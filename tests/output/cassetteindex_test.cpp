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

} // namespace
