#pragma once

#include "model/catalog.h"

#include <unordered_map>

// Which cassette holds a film, answered like CCatalog::cassetteOfFilm (the first cassette in catalogue
// order that holds that very object) but from a map built once, so a job over every film stays linear.
// Valid while the catalogue's cassettes and films are not changed.
class CassetteIndex {
public:
    explicit CassetteIndex(const CCatalog& catalog);
    CCassette* cassetteOf(const CFilm* film) const;

private:
    std::unordered_map<const CFilm*, CCassette*> cassetteOfFilm;
};
