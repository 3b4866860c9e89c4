#pragma once

#include "model/cassette.h"
#include "model/film.h"

// One row of a film list. The cassette is kept beside the film so that a cell never walks the
// catalogue to find it; neither is owned.
struct FilmRow {
    CFilm* film = nullptr;
    CCassette* cassette = nullptr;
};
