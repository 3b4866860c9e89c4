#pragma once

#include "model/catalog.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Which cassette holds a film, answered like CCatalog::cassetteOfFilm (the first cassette in catalogue
// order that holds that very object) but in constant time, so a job over every film stays linear. Rows
// asked for in catalogue order are answered by following the catalogue along; the first row out of that
// order builds a table of every film once. The table is open addressing over film pointers and cassette
// numbers in catalogue order, 12 bytes a slot and at most 2.5 slots a film, a quarter of what a
// node-based map takes, since an export of a million films keeps it alongside its output. Valid while the
// catalogue's cassettes and films are not changed.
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
    // Packed: the table is most of the memory an export in another order than the catalogue's adds.
    struct __attribute__((packed)) Slot {
        const CFilm* film = nullptr;
        uint32_t cassette = 0; // index into cassettes
    };
    static_assert(sizeof(Slot) == 12);
    // The cassette and film after the last film answered in catalogue order.
    void advance() const;
    void build() const;
    size_t home(const CFilm* film) const;

    const CCatalog& catalog;
    mutable const CassetteNode* nextCassette = nullptr;
    mutable const FilmNode* nextFilm = nullptr;
    mutable bool built = false;
    mutable std::vector<Slot> slots;
    mutable std::vector<CCassette*> cassettes;
    mutable size_t mask = 0;
};
