#include "output/cassetteindex.h"

CassetteIndex::CassetteIndex(const CCatalog& catalog) {
    cassetteOfFilm.reserve(static_cast<size_t>(catalog.totalFilmCount()));
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode)
        for (auto* filmNode = node->item->films.first; filmNode != nullptr; filmNode = filmNode->nextNode)
            cassetteOfFilm.emplace(filmNode->item, node->item); // emplace keeps the first cassette
}

CCassette* CassetteIndex::cassetteOf(const CFilm* film) const {
    const auto found = cassetteOfFilm.find(film);
    return found != cassetteOfFilm.end() ? found->second : nullptr;
}
