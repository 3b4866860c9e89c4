#include "films/filmplaces.h"

size_t FilmPlaces::slotOf(const CFilm* film) const {
    // Fibonacci hashing: the high bits of the address times 2^64 / phi.
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(film)) * 0x9E3779B97F4A7C15ull) >> shift);
}

void FilmPlaces::clear() {
    slots.clear();
    slots.shrink_to_fit();
    shift = 64;
}

void FilmPlaces::assign(const std::vector<FilmRow>& rows, const std::vector<uint32_t>& places) {
    int bits = 4;
    while ((size_t(1) << bits) < 2 * rows.size())
        ++bits;
    slots.assign(size_t(1) << bits, {nullptr, 0});
    shift = 64 - bits;
    const size_t mask = slots.size() - 1;
    for (size_t i = 0; i < rows.size() && i < places.size(); ++i) {
        if (rows[i].film == nullptr)
            continue;
        size_t slot = slotOf(rows[i].film);
        while (slots[slot].first != nullptr && slots[slot].first != rows[i].film)
            slot = (slot + 1) & mask;
        slots[slot] = {rows[i].film, places[i]};
    }
}

bool FilmPlaces::placesOf(const std::vector<FilmRow>& rows, std::vector<uint32_t>& places) const {
    if (slots.empty()) {
        if (!rows.empty())
            return false;
        places.clear();
        return true;
    }
    const size_t mask = slots.size() - 1;
    std::vector<uint32_t> found(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].film == nullptr)
            return false;
        size_t slot = slotOf(rows[i].film);
        while (slots[slot].first != rows[i].film) {
            if (slots[slot].first == nullptr)
                return false;
            slot = (slot + 1) & mask;
        }
        found[i] = slots[slot].second;
    }
    places = std::move(found);
    return true;
}
