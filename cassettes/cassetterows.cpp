/*
 * Produces the texts, sort orders, width samples and film search behind the cassette lists, as
 * functions that keep no state between calls. A sort returns a list of old row indexes and leaves
 * the rows themselves untouched, so the caller can move its selection by the same list. The width
 * functions pick a longest text for the caller to measure. The search skips null rows, whereas the
 * sorts read their keys through every pointer.
 */
#include "cassettes/cassetterows.h"

#include "model/lengthtext.h"
#include "model/sortkeys.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

// The buffer holds the longest result of the formats used here: the free-time line with an
// 11-character number takes 27 characters and the terminator. Longer output would be cut off, not
// overrun.
std::string printed(const char* format, int a) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, a);
    return buffer;
}

// Reduces a 64-bit difference to -1, 0 or 1, because a plain conversion to int could lose the
// sign: 2147483647 minus -1 is 2147483648, which no 32-bit int holds.
int sign(int64_t difference) {
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

} // namespace

std::string cassetteNumberText(int32_t number) {
    return printed("%03i", number);
}

std::string freeTimeText(int32_t minutes, bool hoursMinutes) {
    return formatLength(minutes, hoursMinutes, " min.");
}

std::string freeTimeLine(const CCassette& cassette) {
    return printed("Volno: %i min.(SP)", cassette.freeMinutes());
}

std::string cassetteCellText(const CCassette& cassette, CassetteColumn column, bool hoursMinutes) {
    switch (column) {
    case CassetteColumn::Number:
        return cassetteNumberText(cassette.number);
    case CassetteColumn::Label:
        return cassette.label.data();
    case CassetteColumn::Free:
        return freeTimeText(cassette.freeMinutes(), hoursMinutes);
    }
    return {};
}

std::string cassetteFilmCellText(const CFilm& film, CassetteFilmColumn column) {
    char buffer[16];
    switch (column) {
    case CassetteFilmColumn::Start:
        return film.formatStart(buffer);
    case CassetteFilmColumn::Title:
        return film.title.data();
    case CassetteFilmColumn::End:
        return film.formatEnd(buffer);
    case CassetteFilmColumn::Genre:
        return film.genre.data();
    case CassetteFilmColumn::Speed:
        return film.isStandardPlay ? "SP" : "LP";
    }
    return {};
}

int compareCassettes(const CCassette* a, const CCassette* b, CassetteColumn column) {
    if (a == nullptr || b == nullptr)
        return 0;
    switch (column) {
    case CassetteColumn::Number:
        return sign(int64_t(a->number) - int64_t(b->number));
    case CassetteColumn::Label:
        return compareTextBytes(a->label.data(), b->label.data());
    case CassetteColumn::Free:
        return sign(int64_t(a->freeMinutes()) - int64_t(b->freeMinutes()));
    }
    return 0;
}

std::vector<int> sortedCassetteOrder(const std::vector<CCassette*>& rows, CassetteColumn column) {
    std::vector<int> order(rows.size());
    // Starting from 0, 1, 2 and so on lets a stable sort keep equal rows in their present order:
    // numbers 7, 3, 7 give {1, 0, 2}.
    std::iota(order.begin(), order.end(), 0);
    const auto cassette = [&rows](int row) { return rows[size_t(row)]; };
    switch (column) {
    case CassetteColumn::Number:
        sortRowsByNumber(order, [&](int row) { return cassette(row)->number; });
        break;
    case CassetteColumn::Label:
        sortRowsByText(order, [&](int row) { return cassette(row)->label.data(); });
        break;
    case CassetteColumn::Free:
        sortRowsByNumber(order, [&](int row) { return cassette(row)->freeMinutes(); });
        break;
    }
    return order;
}

// Ranks {2, 0, 1} give {1, 2, 0}: row 1 has the lowest rank and goes first. Equal ranks keep their
// row order.
std::vector<int> sortedOrderByRank(const std::vector<uint32_t>& ranks) {
    std::vector<int> order(ranks.size());
    std::iota(order.begin(), order.end(), 0);
    sortRowsByNumber(order, [&ranks](int row) { return ranks[size_t(row)]; });
    return order;
}

// The two ends of each range suffice, since a printed number grows longer only away from zero.
// Numbers from -5 to 1000 compare "-05" with "1000" and give "1000". Length is counted in
// characters, not pixels.
CassetteWidestTexts widestCassetteTexts(const CassetteExtents& extents, bool hoursMinutes) {
    const auto longer = [](std::string a, std::string b) { return a.size() >= b.size() ? a : b; };
    return {
        longer(cassetteNumberText(extents.lowNumber), cassetteNumberText(extents.highNumber)),
        longer(freeTimeText(extents.lowFree, hoursMinutes), freeTimeText(extents.highFree, hoursMinutes))};
}

std::string widestFilmTimeText(const CCassette& cassette) {
    // The shortest width on offer, which is also the answer for a cassette without films.
    std::string widest = "00:00:00";
    // Both texts exist at the same time in the loop's list, so each needs a buffer of its own.
    char start[32];
    char end[32];
    for (auto* node = cassette.films.first; node != nullptr; node = node->nextNode) {
        for (const char* text : {node->item->formatStart(start), node->item->formatEnd(end)})
            if (std::strlen(text) > widest.size())
                widest = text;
    }
    return widest;
}

int findCassetteWithFilm(const std::vector<CCassette*>& rows, int firstRow, const char* text,
                         int matchOptions) {
    if (text == nullptr)
        return -1;
    CFilm query;
    query.title.assign(text);
    // A negative firstRow starts at the top; one past the last row skips the loop and gives -1. To
    // continue after a hit, pass the found row plus one.
    for (size_t row = size_t(std::max(firstRow, 0)); row < rows.size(); ++row) {
        const CCassette* cassette = rows[row];
        if (cassette == nullptr)
            continue;
        for (auto* node = cassette->films.first; node != nullptr; node = node->nextNode) {
            // Zero from matches means that the film fits the query.
            if (node->item->matches(&query, matchOptions) == 0)
                return int(row);
        }
    }
    return -1;
}
