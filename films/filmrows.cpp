#include "films/filmrows.h"

#include "model/lengthtext.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

int compareBytes(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    return *x < *y ? -1 : (*x > *y ? 1 : 0);
}

int sign(int64_t value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

std::vector<FilmRow> collectFilmRows(const CCatalog* catalog) {
    std::vector<FilmRow> rows;
    if (catalog == nullptr)
        return rows;
    rows.reserve(size_t(std::max(0, catalog->totalFilmCount())));
    for (auto* c = catalog->cassettes.first; c != nullptr; c = c->nextNode) {
        CCassette* cassette = c->item;
        for (auto* f = cassette->films.first; f != nullptr; f = f->nextNode)
            rows.push_back({f->item, cassette});
    }
    return rows;
}

int compareFilms(const CFilm* a, const CFilm* b, int column) {
    if (a == nullptr || b == nullptr)
        return 0;
    switch (column) {
    case kFilmTitleColumn:
        return compareBytes(a->title.chars, b->title.chars);
    case kFilmGenreColumn:
        return compareBytes(a->genre.chars, b->genre.chars);
    case kFilmLengthColumn: {
        // Durations span up to 2^33 s apart on corrupt files; the int result only has to keep the sign.
        const int64_t difference = a->durationSeconds() - b->durationSeconds();
        return int(std::clamp<int64_t>(difference, INT_MIN, INT_MAX));
    }
    case kFilmStartColumn:
        return sign(int64_t(a->startSeconds) - b->startSeconds);
    case kFilmEndColumn:
        return sign(int64_t(a->endSeconds) - b->endSeconds);
    default:
        return 0;
    }
}

void sortFilmRows(std::vector<FilmRow>& rows, int column) {
    if (column < 0 || column >= kFilmColumnCount || column == kFilmCassetteColumn)
        return;
    std::stable_sort(rows.begin(), rows.end(), [column](const FilmRow& a, const FilmRow& b) {
        return compareFilms(a.film, b.film, column) < 0;
    });
}

std::string filmLengthText(const CFilm& film, bool hoursMinutes) {
    return formatLength(filmMinutes(film), hoursMinutes, " min.");
}

std::string cassetteText(const CCassette& cassette) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%03i ", int(cassette.number));
    std::string text = buffer;
    if (!cassette.label.isEmpty())
        text += cassette.label.data();
    return text;
}

std::string filmCellText(const FilmRow& row, int column, bool hoursMinutes) {
    if (row.film == nullptr)
        return {};
    const CFilm& film = *row.film;
    char buffer[16];
    switch (column) {
    case kFilmTitleColumn:
        return film.title.isEmpty() ? std::string() : std::string(film.title.data());
    case kFilmGenreColumn:
        return film.genre.isEmpty() ? std::string() : std::string(film.genre.data());
    case kFilmLengthColumn:
        return filmLengthText(film, hoursMinutes);
    case kFilmCassetteColumn:
        return row.cassette != nullptr ? cassetteText(*row.cassette) : std::string();
    case kFilmStartColumn:
        return film.formatStart(buffer);
    case kFilmEndColumn:
        return film.formatEnd(buffer);
    default:
        return {};
    }
}

int findFilmRow(const std::vector<CFilm*>& films, const CFilm* film) {
    if (film == nullptr)
        return -1;
    const auto it = std::find(films.begin(), films.end(), film);
    return it == films.end() ? -1 : int(it - films.begin());
}

std::vector<int> rowsOfCassetteFilms(const std::vector<CFilm*>& films, const CCassette& cassette) {
    // A sorted table of the cassette's films keeps this linear in the rows however many films the
    // cassette holds; a scan per film would be quadratic for one huge cassette.
    std::vector<std::pair<const CFilm*, int>> wanted;
    wanted.reserve(size_t(std::max(0, cassette.films.itemCount)));
    int position = 0;
    for (auto* f = cassette.films.first; f != nullptr; f = f->nextNode)
        wanted.emplace_back(f->item, position++);
    std::vector<int> rows(wanted.size(), -1);
    if (wanted.empty())
        return rows;
    const std::less<const CFilm*> before;
    std::sort(wanted.begin(), wanted.end(),
              [&before](const auto& a, const auto& b) { return before(a.first, b.first); });
    // A cassette's films are usually allocated together, so most rows fall outside their address range.
    const CFilm* lowest = wanted.front().first;
    const CFilm* highest = wanted.back().first;
    size_t found = 0;
    for (size_t row = 0; row < films.size() && found < wanted.size(); ++row) {
        const CFilm* film = films[row];
        if (before(film, lowest) || before(highest, film))
            continue;
        const auto it =
            std::lower_bound(wanted.begin(), wanted.end(), film,
                             [&before](const auto& entry, const CFilm* f) { return before(entry.first, f); });
        if (it != wanted.end() && it->first == film && rows[size_t(it->second)] < 0) {
            rows[size_t(it->second)] = int(row);
            ++found;
        }
    }
    return rows;
}

int findMatchingRow(const std::vector<CFilm*>& films, int firstRow, const char* text, int matchOptions) {
    if (text == nullptr || text[0] == 0)
        return -1;
    CFilm query;
    query.title.assign(text);
    const int count = int(films.size());
    for (int row = std::max(0, firstRow); row < count; ++row) {
        if (films[size_t(row)] != nullptr && films[size_t(row)]->matches(&query, matchOptions) == 0)
            return row;
    }
    return -1;
}
