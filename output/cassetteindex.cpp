#include "output/cassetteindex.h"

#include <bit>
#include <cstdint>

CassetteIndex::CassetteIndex(const CCatalog& catalog)
    : catalog(catalog), nextCassette(catalog.cassettes.first) {
    if (nextCassette != nullptr)
        nextFilm = nextCassette->item->films.first;
    advance();
}

void CassetteIndex::advance() const {
    // Cassettes without films are passed over.
    while (nextFilm == nullptr && nextCassette != nullptr) {
        nextCassette = nextCassette->nextNode;
        nextFilm = nextCassette != nullptr ? nextCassette->item->films.first : nullptr;
    }
}

void CassetteIndex::build() const {
    built = true;
    // Counted here rather than taken from the lists' counts, so the table always keeps a free slot.
    size_t films = 0;
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode)
        for (auto* filmNode = node->item->films.first; filmNode != nullptr; filmNode = filmNode->nextNode)
            ++films;
    // A load of at most 4/5 keeps the probe runs short.
    slots.resize(std::bit_ceil(films + films / 4 + 1));
    mask = slots.size() - 1;
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode) {
        const auto ordinal = uint32_t(cassettes.size());
        cassettes.push_back(node->item);
        for (auto* filmNode = node->item->films.first; filmNode != nullptr; filmNode = filmNode->nextNode) {
            const CFilm* film = filmNode->item;
            size_t i = home(film);
            while (slots[i].film != nullptr && slots[i].film != film)
                i = (i + 1) & mask;
            if (slots[i].film == nullptr) // an earlier cassette holding the same object keeps it
                slots[i] = {film, ordinal};
        }
    }
}

size_t CassetteIndex::home(const CFilm* film) const {
    // Fibonacci hashing of the address; its low bits are alignment and say nothing.
    const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(film)) * 0x9E3779B97F4A7C15ull;
    return size_t(h >> 32) & mask;
}

CCassette* CassetteIndex::cassetteOf(const CFilm* film) const {
    if (film == nullptr)
        return nullptr;
    if (!built && nextFilm != nullptr && nextFilm->item == film) {
        // A list owns its items, so the cassette whose list holds this node is the only one holding it.
        CCassette* cassette = nextCassette->item;
        nextFilm = nextFilm->nextNode;
        advance();
        return cassette;
    }
    if (!built)
        build();
    for (size_t i = home(film);; i = (i + 1) & mask) {
        if (slots[i].film == film)
            return cassettes[slots[i].cassette];
        if (slots[i].film == nullptr)
            return nullptr;
    }
}
