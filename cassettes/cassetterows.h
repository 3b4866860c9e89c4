#pragma once

#include "model/cassette.h"
#include "model/film.h"

#include <cstdint>
#include <string>
#include <vector>

// Columns of the cassette list; the value is the column index.
enum class CassetteColumn { Number, Label, Free };
inline constexpr int kCassetteColumnCount = 3;

// Columns of the film list in the cassette dialog and the detail pane.
enum class CassetteFilmColumn { Start, Title, End, Genre, Speed };
inline constexpr int kCassetteFilmColumnCount = 5;

// "%03i": 7 gives 007, 1000 stays 1000, -5 gives -05.
std::string cassetteNumberText(int32_t number);
// "%i:%02i" with the sign in front once (-90 gives -1:30) or "%i min.".
std::string freeTimeText(int32_t minutes, bool hoursMinutes);
// "Volno: %i min.(SP)", always in minutes.
std::string freeTimeLine(const CCassette& cassette);

// Cell texts in code page 1250; empty for an unknown column.
std::string cassetteCellText(const CCassette& cassette, CassetteColumn column, bool hoursMinutes);
std::string cassetteFilmCellText(const CFilm& film, CassetteFilmColumn column);

// Negative, zero or positive: number and free minutes by difference (in 64 bits, so no overflow), the
// label by unsigned bytes. Any other column calls every pair equal.
int compareCassettes(const CCassette* a, const CCassette* b, CassetteColumn column);
// The rows' order after an ascending, stable sort by the column, the order compareCassettes gives from
// keys gathered once: element i is the old index of the row that goes to position i. No row may be null.
std::vector<int> sortedCassetteOrder(const std::vector<CCassette*>& rows, CassetteColumn column);
// The same for a rank of each row (such as its label's place in Czech order), ascending and stable.
std::vector<int> sortedOrderByRank(const std::vector<uint32_t>& ranks);

// The longest texts the number and free-time columns show for the range (at least "000" and "0 min." or
// "0:00"), for the widths of the columns.
struct CassetteWidestTexts {
    std::string number;
    std::string freeTime;
};
CassetteWidestTexts widestCassetteTexts(const CassetteExtents& extents, bool hoursMinutes);
// The same for the start and end columns of a cassette's film list.
std::string widestFilmTimeText(const CCassette& cassette);

// The first row from firstRow on whose cassette holds a film matching a query titled with the text, or
// -1. A null text finds nothing; an empty one finds the first cassette with any film. No wrap-around.
int findCassetteWithFilm(const std::vector<CCassette*>& rows, int firstRow, const char* text,
                         int matchOptions);
