#pragma once

#include "model/catalog.h"

#include <cstddef>
#include <vector>

// Which cassette holds a film, answered like CCatalog::cassetteOfFilm (the first cassette in catalogue
// order that holds that very object) but from a table built once, so a job over every film stays linear.
// An open-addressing table of film and cassette pointers: 16 bytes a slot and at most two slots a film,
// a third of what a node-based map takes, since an export of a million films keeps it alongside its
// output. Valid while the catalogue's cassettes and films are not changed.
class CassetteIndex {
public:
    explicit CassetteIndex(const CCatalog& catalog);
    CCassette* cassetteOf(const CFilm* film) const;

private:
    struct Slot {
        const CFilm* film = nullptr;
        CCassette* cassette = nullptr;
    };
    size_t home(const CFilm* film) const;

    std::vector<Slot> slots;
    size_t mask = 0;
};
