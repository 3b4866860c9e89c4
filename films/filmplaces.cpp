#include "films/filmplaces.h"

#include <algorithm>

namespace {

// The slot of the film this many rows ahead is asked for from memory before it is needed.
constexpr size_t kAhead = 16;

} // namespace

size_t FilmPlaces::slotOf(const CFilm* film) const {
    // Fibonacci hashing: the high bits of the address times 2^64 / phi.
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(film)) * 0x9E3779B97F4A7C15ull) >> shift);
}

void FilmPlaces::clear() {
    table.release();
    slotCount = 0;
    shift = 64;
}

void FilmPlaces::assign(const std::vector<FilmRow>& rows, const std::vector<uint32_t>& places) {
    int bits = 4;
    while ((size_t(1) << bits) < 2 * rows.size())
        ++bits;
    clear();
    slotCount = size_t(1) << bits;
    table.grow(slotCount * sizeof(Slot), 0);
    shift = 64 - bits;
    Slot* slot = slots();
    const size_t mask = slotCount - 1;
    const size_t count = std::min(rows.size(), places.size());
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count && rows[i + kAhead].film != nullptr)
            __builtin_prefetch(&slot[slotOf(rows[i + kAhead].film)], 1);
        if (rows[i].film == nullptr)
            continue;
        size_t at = slotOf(rows[i].film);
        while (slot[at].first != nullptr && slot[at].first != rows[i].film)
            at = (at + 1) & mask;
        slot[at] = {rows[i].film, places[i]};
    }
}

bool FilmPlaces::placesOf(const std::vector<FilmRow>& rows, std::vector<uint32_t>& places) const {
    if (slotCount == 0) {
        if (!rows.empty())
            return false;
        places.clear();
        return true;
    }
    const Slot* slot = slots();
    const size_t mask = slotCount - 1;
    std::vector<uint32_t> found(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i + kAhead < rows.size() && rows[i + kAhead].film != nullptr)
            __builtin_prefetch(&slot[slotOf(rows[i + kAhead].film)]);
        if (rows[i].film == nullptr)
            return false;
        size_t at = slotOf(rows[i].film);
        while (slot[at].first != rows[i].film) {
            if (slot[at].first == nullptr)
                return false;
            at = (at + 1) & mask;
        }
        found[i] = slot[at].second;
    }
    places = std::move(found);
    return true;
}
