#pragma once

#include "model/catalog.h"

#include <cstdint>
#include <initializer_list>

// A film as the tests write it; titles and labels are code page 1250 bytes.
struct FilmData {
    const char* title;
    int32_t start;
    int32_t end;
    const char* genre = "";
};

inline CFilm makeFilm(const FilmData& data) {
    CFilm film;
    film.title.assign(data.title);
    film.genre.assign(data.genre);
    film.startSeconds = data.start;
    film.endSeconds = data.end;
    return film;
}

// Appends a cassette with these films to the catalogue and returns the catalogue's own copy.
inline CCassette* addCassette(CCatalog& catalog, int32_t number, const char* label,
                              std::initializer_list<FilmData> films) {
    CCassette cassette;
    cassette.number = number;
    if (label != nullptr)
        cassette.label.assign(label);
    for (const FilmData& data : films)
        cassette.films.append(makeFilm(data));
    return catalog.cassettes.append(cassette);
}
