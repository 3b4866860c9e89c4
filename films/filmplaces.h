#pragma once

#include "model/filmrow.h"
#include "model/hugeblock.h"

#include <cstdint>
#include <utility>
#include <vector>

// Each film's place in one order (such as its title's in Czech order), kept so that a later sort by
// that order is a sort by a number: a flat table from film to place, which a list of a million films
// fills and reads in a few passes over memory.
class FilmPlaces {
public:
    // Forgets every place.
    void clear();
    // Each row's film takes the place of the same index; rows without a film are skipped. The table is
    // made when it is first read: a list sorted once never pays for it.
    void assign(std::vector<FilmRow> rows, std::vector<uint32_t> places);
    // The places of the rows' films, row by row; false, and places left alone, when a row has no film or
    // a film has no place.
    bool placesOf(const std::vector<FilmRow>& rows, std::vector<uint32_t>& places);

private:
    using Slot = std::pair<const CFilm*, uint32_t>;
    size_t slotOf(const CFilm* film) const;
    void put(const std::vector<FilmRow>& rows, const std::vector<uint32_t>& places);
    Slot* slots() const { return reinterpret_cast<Slot*>(table.data()); }

    // Open addressing, at most half full; a null film marks a free slot.
    HugeBlock table;
    size_t slotCount = 0;
    int shift = 64;
    // What assign was given, until the table is made.
    std::vector<FilmRow> pendingRows;
    std::vector<uint32_t> pendingPlaces;
    bool pending = false;
};
