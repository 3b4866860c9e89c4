/*
 * Builds the film list's rows by walking the catalogue's cassettes and their films, orders them by
 * a column or by given ranks, and makes the texts of their cells. Rows hold pointers, so texts and
 * numbers are read from the films at each use, and the films must outlive the rows. The sorts by
 * column read row.film unchecked, while filmCellText and the two searches cope with the null films
 * that a removal leaves.
 */
#include "films/filmrows.h"

#include "model/lengthtext.h"
#include "model/sortkeys.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <unordered_set>
#include <utility>

namespace {

// Takes 64 bits because two int32 positions can lie further apart than an int holds: 2000000000
// less -2000000000 is 4000000000, which gives 1.
int sign(int64_t value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

std::vector<FilmRow> collectFilmRows(const CCatalog* catalog, FilmExtents* extents) {
    std::vector<FilmRow> rows;
    if (catalog == nullptr)
        return rows;
    // The count only sizes the reservation; the rows come from the walk. A negative count is held
    // at 0, as the cast to size_t would turn it into a huge request.
    rows.reserve(size_t(std::max(0, catalog->totalFilmCount())));
    for (auto* c = catalog->cassettes.first; c != nullptr; c = c->nextNode) {
        CCassette* cassette = c->item;
        for (auto* f = cassette->films.first; f != nullptr; f = f->nextNode) {
            rows.push_back({f->item, cassette});
            if (extents != nullptr)
                extents->include(rows.back());
        }
    }
    return rows;
}

// For a catalogue of A, B, C, D and last of C, A the rows come as B, D, C, A. The cassettes in
// last are taken without a check that the catalogue holds them, and one named twice would give its
// films twice.
std::vector<FilmRow> collectFilmRows(const CCatalog* catalog, const std::vector<CCassette*>& last,
                                     FilmExtents* extents) {
    if (last.empty() || catalog == nullptr)
        return collectFilmRows(catalog, extents);
    const std::unordered_set<const CCassette*> later(last.begin(), last.end());
    std::vector<FilmRow> rows;
    rows.reserve(size_t(std::max(0, catalog->totalFilmCount())));
    const auto take = [&](CCassette* cassette) {
        for (auto* f = cassette->films.first; f != nullptr; f = f->nextNode) {
            rows.push_back({f->item, cassette});
            if (extents != nullptr)
                extents->include(rows.back());
        }
    };
    for (auto* c = catalog->cassettes.first; c != nullptr; c = c->nextNode)
        if (later.count(c->item) == 0)
            take(c->item);
    for (CCassette* cassette : last)
        take(cassette);
    return rows;
}

// A null film equals every other, so a list that mixes null with films has no consistent order
// under this comparison.
int compareFilms(const CFilm* a, const CFilm* b, FilmColumn column) {
    if (a == nullptr || b == nullptr)
        return 0;
    switch (column) {
    case FilmColumn::Title:
        return compareTextBytes(a->title.chars, b->title.chars);
    case FilmColumn::Genre:
        return compareTextBytes(a->genre.chars, b->genre.chars);
    case FilmColumn::Length: {
        // Durations span up to 2^33 s apart on corrupt files; the int result only has to keep the sign.
        const int64_t difference = a->durationSeconds() - b->durationSeconds();
        // Without the clamp a difference of 4294967296 would narrow to 0 and read as equal.
        return int(std::clamp<int64_t>(difference, INT_MIN, INT_MAX));
    }
    case FilmColumn::Start:
        return sign(int64_t(a->startSeconds) - b->startSeconds);
    case FilmColumn::End:
        return sign(int64_t(a->endSeconds) - b->endSeconds);
    case FilmColumn::Cassette:
        return 0;
    }
    return 0;
}

// The text keys are pointers into the films, so the films must not change while the sort runs.
void sortFilmRows(std::vector<FilmRow>& rows, FilmColumn column) {
    switch (column) {
    case FilmColumn::Title:
        sortRowsByText(rows, [](const FilmRow& row) { return row.film->title.chars; });
        return;
    case FilmColumn::Genre:
        sortRowsByText(rows, [](const FilmRow& row) { return row.film->genre.chars; });
        return;
    case FilmColumn::Length:
        sortRowsByNumber(rows, [](const FilmRow& row) { return row.film->durationSeconds(); });
        return;
    case FilmColumn::Start:
        sortRowsByNumber(rows, [](const FilmRow& row) { return row.film->startSeconds; });
        return;
    case FilmColumn::End:
        sortRowsByNumber(rows, [](const FilmRow& row) { return row.film->endSeconds; });
        return;
    case FilmColumn::Cassette:
        return;
    }
}

void sortFilmRowsByRank(std::vector<FilmRow>& rows, const std::vector<uint32_t>& ranks,
                        std::vector<FilmRow>* before) {
    // A row beyond the end of ranks counts as rank 0 and sorts among the first.
    const auto rankOf = [&ranks](size_t i) { return i < ranks.size() ? ranks[i] : uint32_t(0); };
    const size_t count = rows.size();
    const unsigned threads = sortThreadsFor(count, parallelSortMinRows());
    sortkeys_detail::ThreadTeam team(threads);
    std::vector<uint32_t> highestOf(threads, 0);
    team.run([&](unsigned t) {
        uint32_t highest = 0;
        for (size_t i = sortkeys_detail::partBegin(count, t, threads);
             i < sortkeys_detail::partBegin(count, t + 1, threads); ++i)
            highest = std::max(highest, rankOf(i));
        highestOf[t] = highest;
    });
    // max_element needs at least one entry to point at, so the number of threads must not be zero.
    const uint32_t highest = *std::max_element(highestOf.begin(), highestOf.end());
    // Places, as czechRanks gives them, are below the number of rows: each row goes straight to its place
    // among the counted ones. Each thread counts and puts the rows of its own stretch of places, reading
    // every rank in row order so the sort stays stable. At 1M titles in Czech order 10-25 ms of radix
    // sort became 6-9 ms on one thread; on a busy machine 15-22 ms on one thread are 10-12 ms on eight.
    if (size_t(highest) < 2 * count + 16) {
        const size_t places = size_t(highest) + 1;
        std::vector<uint32_t> next(places, 0);
        std::vector<size_t> earlier(threads + 1, 0);
        const auto stretch = [&](unsigned t) { return sortkeys_detail::partBegin(places, t, threads); };
        team.run([&](unsigned t) {
            const uint32_t low = uint32_t(stretch(t)), width = uint32_t(stretch(t + 1) - stretch(t));
            // One unsigned comparison tests both ends of the stretch. With low 10 and width 5,
            // rank 12 gives 2 and passes, while rank 7 wraps round to a huge number and fails.
            for (size_t i = 0; i < count; ++i)
                if (const uint32_t rank = rankOf(i); rank - low < width)
                    ++next[rank];
            // Counts become starting positions within the stretch. On one thread, ranks 2, 0, 2, 1
            // count as 1, 1, 2 and start at 0, 1, 2; the rows then go to positions 2, 0, 3, 1, and
            // the two of rank 2 keep their order.
            size_t total = 0;
            for (uint32_t r = low; r < low + width; ++r) {
                const uint32_t size = next[r];
                next[r] = uint32_t(total);
                total += size;
            }
            earlier[t + 1] = total;
        });
        // Stretch totals of 3 and 5 turn into 0, 3, 8: how many rows sort before each stretch.
        // Each thread thus writes its own part of sorted, without locks.
        for (unsigned t = 0; t < threads; ++t)
            earlier[t + 1] += earlier[t];
        std::vector<FilmRow> sorted(count);
        team.run([&](unsigned t) {
            const uint32_t low = uint32_t(stretch(t)), width = uint32_t(stretch(t + 1) - stretch(t));
            FilmRow* into = sorted.data() + earlier[t];
            for (size_t i = 0; i < count; ++i)
                if (const uint32_t rank = rankOf(i); rank - low < width)
                    into[next[rank]++] = rows[i];
        });
        // The old rows must be handed over before the next assignment replaces them.
        if (before != nullptr)
            *before = std::move(rows);
        rows = std::move(sorted);
        return;
    }
    // Row numbers are sorted instead of rows, because rankOf finds a rank by the row's original
    // index. Starting in ascending order lets the stable sort keep equal ranks in row order.
    std::vector<uint32_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = uint32_t(i);
    sortRowsByNumber(order, rankOf);
    std::vector<FilmRow> sorted;
    sorted.reserve(rows.size());
    for (const uint32_t i : order)
        sorted.push_back(rows[i]);
    if (before != nullptr)
        *before = std::move(rows);
    rows = std::move(sorted);
}

std::string filmLengthText(const CFilm& film, bool hoursMinutes) {
    return formatLength(filmMinutes(film), hoursMinutes, " min.");
}

std::string cassetteText(const CCassette& cassette) {
    char buffer[16];
    // Number 7 gives "007 " and 1234 gives "1234 ". The longest int takes 11 characters, so with
    // the space and the closing zero it fits the 16 bytes.
    std::snprintf(buffer, sizeof buffer, "%03i ", int(cassette.number));
    std::string text = buffer;
    if (!cassette.label.isEmpty())
        text += cassette.label.data();
    return text;
}

std::string filmCellText(const FilmRow& row, FilmColumn column, bool hoursMinutes) {
    if (row.film == nullptr)
        return {};
    const CFilm& film = *row.film;
    // The position texts are written here and copied into the returned string before the buffer
    // goes.
    char buffer[16];
    switch (column) {
    case FilmColumn::Title:
        return film.title.isEmpty() ? std::string() : std::string(film.title.data());
    case FilmColumn::Genre:
        return film.genre.isEmpty() ? std::string() : std::string(film.genre.data());
    case FilmColumn::Length:
        return filmLengthText(film, hoursMinutes);
    case FilmColumn::Cassette:
        return row.cassette != nullptr ? cassetteText(*row.cassette) : std::string();
    case FilmColumn::Start:
        return film.formatStart(buffer);
    case FilmColumn::End:
        return film.formatEnd(buffer);
    }
    return {};
}

int findFilmRow(const std::vector<CFilm*>& films, const CFilm* film) {
    // The list holds null for emptied rows, so a search for null would otherwise stop at one of
    // them.
    if (film == nullptr)
        return -1;
    const auto it = std::find(films.begin(), films.end(), film);
    return it == films.end() ? -1 : int(it - films.begin());
}

std::string widestFilmCellText(const FilmExtents& extents, FilmColumn column, bool hoursMinutes) {
    // Taking the strings by value gives each text its own copy, although both calls for a position
    // write to the same buffer.
    const auto longer = [](std::string a, std::string b) { return a.size() >= b.size() ? a : b; };
    char buffer[32];
    CFilm low;
    CFilm high;
    switch (column) {
    case FilmColumn::Length:
        // A duration beyond int32 shows as the minutes it holds; whole seconds do not change the width.
        low.endSeconds = int32_t(std::clamp<int64_t>(extents.lowLength, INT32_MIN, INT32_MAX));
        high.endSeconds = int32_t(std::clamp<int64_t>(extents.highLength, INT32_MIN, INT32_MAX));
        return longer(filmLengthText(low, hoursMinutes), filmLengthText(high, hoursMinutes));
    case FilmColumn::Start:
        low.startSeconds = extents.lowStart;
        high.startSeconds = extents.highStart;
        return longer(low.formatStart(buffer), high.formatStart(buffer));
    case FilmColumn::End:
        low.endSeconds = extents.lowEnd;
        high.endSeconds = extents.highEnd;
        return longer(low.formatEnd(buffer), high.formatEnd(buffer));
    default:
        return {};
    }
}

// A negative firstRow searches from the top and one past the end finds nothing. The search does
// not wrap round, so a caller that wants the earlier rows too has to call again from 0.
int findMatchingRow(const std::vector<CFilm*>& films, int firstRow, const char* text, int matchOptions) {
    if (text == nullptr || text[0] == 0)
        return -1;
    CFilm query;
    query.title.assign(text);
    const int count = int(films.size());
    for (int row = std::max(0, firstRow); row < count; ++row) {
        // matches returns 0 for a match. Emptied rows are passed over.
        if (films[size_t(row)] != nullptr && films[size_t(row)]->matches(&query, matchOptions) == 0)
            return row;
    }
    return -1;
}
