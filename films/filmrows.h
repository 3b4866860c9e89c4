#pragma once

#include "model/cassette.h"
#include "model/catalog.h"
#include "model/film.h"
#include "model/filmrow.h"

#include <string>
#include <vector>

// Columns of the film list, in order; the value is the column index.
enum class FilmColumn { Title, Genre, Length, Cassette, Start, End };
inline constexpr int kFilmColumnCount = 6;

struct FilmExtents;

// Every film of the catalogue: cassettes in catalogue order, films in cassette order. A null catalogue
// gives no rows. With extents, each film's numbers are included in them on the way.
std::vector<FilmRow> collectFilmRows(const CCatalog* catalog, FilmExtents* extents = nullptr);
// The same rows, except that the films of the cassettes in last come after all others, cassette by
// cassette in the order of last (each named once), as a list shows the cassettes changed since its fill.
std::vector<FilmRow> collectFilmRows(const CCatalog* catalog, const std::vector<CCassette*>& last,
                                     FilmExtents* extents);

// Negative, zero or positive. Title and genre: unsigned byte order of the code page 1250 texts, -1/0/+1.
// Length: the difference of the durations in seconds (held to the int range). Start and end: by
// position. Any other column calls every pair equal.
int compareFilms(const CFilm* a, const CFilm* b, FilmColumn column);

// Ascending and stable, so rows equal under the column keep their order: the order compareFilms gives,
// from keys gathered once. The cassette column has no comparison: its order is the catalogue's, which
// collectFilmRows gives. Rows without a film are not allowed.
void sortFilmRows(std::vector<FilmRow>& rows, FilmColumn column);
// Ascending and stable by a rank for each row (rank of the row at the same index), such as the place of
// its title in Czech order (model/czechkey.h). before, if given, takes the rows in their order before.
void sortFilmRowsByRank(std::vector<FilmRow>& rows, const std::vector<uint32_t>& ranks,
                        std::vector<FilmRow>* before = nullptr);

// The text of a cell in code page 1250: "%i min." or "%i:%02i" for the length, "%03i " and the label for
// the cassette, "%02i:%02i:%02i" for the positions. Empty for a row without a film or an unknown column.
std::string filmCellText(const FilmRow& row, FilmColumn column, bool hoursMinutes);
std::string filmLengthText(const CFilm& film, bool hoursMinutes);
std::string cassetteText(const CCassette& cassette);

// The row showing that very film object, or -1 (also for a null film).
int findFilmRow(const std::vector<CFilm*>& films, const CFilm* film);

// The range of the numbers the rows show, so their columns can be made wide enough without measuring
// every row's text.
struct FilmExtents {
    int64_t lowLength = 0; // seconds
    int64_t highLength = 0;
    int32_t lowStart = 0;
    int32_t highStart = 0;
    int32_t lowEnd = 0;
    int32_t highEnd = 0;

    // Inline: the fill calls it for every row.
    void include(const FilmRow& row) {
        if (row.film == nullptr)
            return;
        const CFilm& film = *row.film;
        const int64_t length = film.durationSeconds();
        lowLength = length < lowLength ? length : lowLength;
        highLength = length > highLength ? length : highLength;
        lowStart = film.startSeconds < lowStart ? film.startSeconds : lowStart;
        highStart = film.startSeconds > highStart ? film.startSeconds : highStart;
        lowEnd = film.endSeconds < lowEnd ? film.endSeconds : lowEnd;
        highEnd = film.endSeconds > highEnd ? film.endSeconds : highEnd;
    }
};

// The longest text of a number column over the extents ("" for the text columns): the widest the
// column can need once each digit is the widest digit.
std::string widestFilmCellText(const FilmExtents& extents, FilmColumn column, bool hoursMinutes);

// The first row from firstRow on whose film matches a query titled with the text, or -1. A null or
// empty text finds nothing.
int findMatchingRow(const std::vector<CFilm*>& films, int firstRow, const char* text, int matchOptions);
