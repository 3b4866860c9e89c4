#pragma once

#include "model/catalog.h"

#include <cstddef>
#include <vector>

// Which cassette holds a film, answered like CCatalog::cassetteOfFilm (the first cassette in catalogue
// order that holds that very object) but in constant time, so a job over every film stays linear. Rows
// asked for in catalogue order are answered by following the catalogue along; the first row out of that
// order builds a table of every film once. The table is open addressing over film and cassette pointers,
// 16 bytes a slot and at most two slots a film, a third of what a node-based map takes, since an export
// of a million films keeps it alongside its output. Valid while the catalogue's cassettes and films are
// not changed.
class CassetteIndex {
public:
    explicit CassetteIndex(const CCatalog& catalog);
    CCassette* cassetteOf(const CFilm* film) const;
    // A hint that cassetteOf(film) follows soon: the table's slot is brought into the cache.
    void prefetch(const CFilm* film) const {
        if (built)
            __builtin_prefetch(&slots[home(film)]);
    }

private:
    using CassetteNode = CItemList<CCassette>::ItemNode;
    using FilmNode = CItemList<CFilm>::ItemNode;
    struct Slot {
        const CFilm* film = nullptr;
        CCassette* cassette = nullptr;
    };
    // The cassette and film after the last film answered in catalogue order.
    void advance() const;
    void build() const;
    size_t home(const CFilm* film) const;

    const CCatalog& catalog;
    mutable const CassetteNode* nextCassette = nullptr;
    mutable const FilmNode* nextFilm = nullptr;
    mutable bool built = false;
    mutable std::vector<Slot> slots;
    mutable size_t mask = 0;
};
