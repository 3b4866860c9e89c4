#pragma once

#include "model/cassette.h"
#include "model/catalog.h"
#include "model/film.h"

#include <string>
#include <vector>

// Columns of the film list, in order.
enum FilmColumn {
    kFilmTitleColumn = 0,
    kFilmGenreColumn = 1,
    kFilmLengthColumn = 2,
    kFilmCassetteColumn = 3,
    kFilmStartColumn = 4,
    kFilmEndColumn = 5,
    kFilmColumnCount = 6,
};

// One row of the film list. The cassette is kept beside the film so that a cell never walks the
// catalogue to find it; neither is owned.
struct FilmRow {
    CFilm* film = nullptr;
    CCassette* cassette = nullptr;
};

// Every film of the catalogue: cassettes in catalogue order, films in cassette order. A null catalogue
// gives no rows.
std::vector<FilmRow> collectFilmRows(const CCatalog* catalog);

// Negative, zero or positive. Title and genre: unsigned byte order of the code page 1250 texts, -1/0/+1.
// Length: the difference of the durations in seconds (held to the int range). Start and end: by
// position. Any other column calls every pair equal.
int compareFilms(const CFilm* a, const CFilm* b, int column);

// Ascending and stable, so rows equal under the column keep their order. Column 3 has no comparison:
// its order is the catalogue's, which collectFilmRows gives.
void sortFilmRows(std::vector<FilmRow>& rows, int column);

// The text of a cell in code page 1250: "%i min." or "%i:%02i" for the length, "%03i " and the label for
// the cassette, "%02i:%02i:%02i" for the positions. Empty for a row without a film or an unknown column.
std::string filmCellText(const FilmRow& row, int column, bool hoursMinutes);
std::string filmLengthText(const CFilm& film, bool hoursMinutes);
std::string cassetteText(const CCassette& cassette);

// The row showing that very film object, or -1 (also for a null film).
int findFilmRow(const std::vector<CFilm*>& films, const CFilm* film);

// For every film of the cassette, in the cassette's order, its row or -1; one pass over the rows.
std::vector<int> rowsOfCassetteFilms(const std::vector<CFilm*>& films, const CCassette& cassette);

// The first row from firstRow on whose film matches a query titled with the text, or -1. A null or
// empty text finds nothing.
int findMatchingRow(const std::vector<CFilm*>& films, int firstRow, const char* text, int matchOptions);
