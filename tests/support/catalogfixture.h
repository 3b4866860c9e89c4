#pragma once

#include "model/catalog.h"

#include <cstdint>
#include <initializer_list>

// A film as the tests write it; titles, genres and labels are code page 1250 bytes.
struct FilmFields {
    const char* title;
    int32_t start;
    int32_t end;
    bool standardPlay = true;
    const char* genre = "";
};

inline CFilm makeFilm(const FilmFields& fields) {
    CFilm film;
    film.title.assign(fields.title);
    film.genre.assign(fields.genre);
    film.startSeconds = fields.start;
    film.endSeconds = fields.end;
    film.isStandardPlay = fields.standardPlay ? 1 : 0;
    return film;
}

// Appends a cassette with these films and returns the catalogue's own copy.
inline CCassette* addCassette(CCatalog& catalog, int32_t number, const char* label, int32_t length,
                              std::initializer_list<FilmFields> films = {}) {
    CCassette cassette;
    cassette.number = number;
    cassette.label.assign(label);
    cassette.lengthMinutes = length;
    for (const FilmFields& fields : films)
        cassette.films.append(makeFilm(fields));
    return catalog.cassettes.append(cassette);
}

// The same on a 240-minute tape.
inline CCassette* addCassette(CCatalog& catalog, int32_t number, const char* label,
                              std::initializer_list<FilmFields> films) {
    return addCassette(catalog, number, label, 240, films);
}
