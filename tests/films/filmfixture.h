#pragma once

#include "model/catalog.h"

#include <cstdint>
#include <initializer_list>

// A film as the tests write it; titles and labels are code page 1250 bytes.
struct FilmSpec {
    const char* title;
    int32_t start;
    int32_t end;
    const char* genre = "";
};

inline CFilm makeFilm(const FilmSpec& spec) {
    CFilm film;
    film.title.assign(spec.title);
    film.genre.assign(spec.genre);
    film.startSeconds = spec.start;
    film.endSeconds = spec.end;
    return film;
}

// Appends a cassette with these films to the catalogue and returns the catalogue's own copy.
inline CCassette* addCassette(CCatalog& catalog, int32_t number, const char* label,
                              std::initializer_list<FilmSpec> films) {
    CCassette cassette;
    cassette.number = number;
    if (label != nullptr)
        cassette.label.assign(label);
    for (const FilmSpec& spec : films)
        cassette.films.append(makeFilm(spec));
    return catalog.cassettes.append(cassette);
}
