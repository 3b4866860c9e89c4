#include "cassettes/cassetterows.h"

#include "model/lengthtext.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace {

std::string printed(const char* format, int a) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, a);
    return buffer;
}

int sign(int64_t difference) {
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

} // namespace

std::string cassetteNumberText(int32_t number) {
    return printed("%03i", number);
}

std::string freeTimeText(int32_t minutes, bool hoursMinutes) {
    // Both parts truncate toward zero, so a negative time shows the sign twice, as it always has.
    return formatLength(minutes, hoursMinutes, " min.");
}

std::string freeTimeLine(const CCassette& cassette) {
    return printed("Volno: %i min.(SP)", cassette.freeMinutes());
}

std::string cassetteCellText(const CCassette& cassette, int column, bool hoursMinutes) {
    switch (column) {
    case kCassetteColumnNumber:
        return cassetteNumberText(cassette.number);
    case kCassetteColumnLabel:
        return cassette.label.data();
    case kCassetteColumnFree:
        return freeTimeText(cassette.freeMinutes(), hoursMinutes);
    default:
        return {};
    }
}

std::string cassetteFilmCellText(const CFilm& film, int column) {
    char buffer[16];
    switch (column) {
    case kFilmColumnStart:
        return film.formatStart(buffer);
    case kFilmColumnTitle:
        return film.title.data();
    case kFilmColumnEnd:
        return film.formatEnd(buffer);
    case kFilmColumnGenre:
        return film.genre.data();
    case kFilmColumnSpeed:
        return film.isStandardPlay ? "SP" : "LP";
    default:
        return {};
    }
}

int compareCassettes(const CCassette* a, const CCassette* b, int column) {
    if (a == nullptr || b == nullptr)
        return 0;
    switch (column) {
    case kCassetteColumnNumber:
        return sign(int64_t(a->number) - int64_t(b->number));
    case kCassetteColumnLabel: {
        const auto* x = reinterpret_cast<const unsigned char*>(a->label.data());
        const auto* y = reinterpret_cast<const unsigned char*>(b->label.data());
        for (; *x != 0 && *x == *y; ++x, ++y) {
        }
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    case kCassetteColumnFree:
        return sign(int64_t(a->freeMinutes()) - int64_t(b->freeMinutes()));
    default:
        return 0;
    }
}

std::vector<int> sortedCassetteOrder(const std::vector<CCassette*>& rows, int column) {
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compareCassettes(rows[size_t(a)], rows[size_t(b)], column) < 0;
    });
    return order;
}

int findCassetteWithFilm(const std::vector<CCassette*>& rows, int firstRow, const char* text,
                         int matchOptions) {
    if (text == nullptr)
        return -1;
    CFilm query;
    query.title.assign(text);
    for (size_t row = size_t(std::max(firstRow, 0)); row < rows.size(); ++row) {
        const CCassette* cassette = rows[row];
        if (cassette == nullptr)
            continue;
        for (auto* node = cassette->films.first; node != nullptr; node = node->nextNode) {
            if (node->item->matches(&query, matchOptions) == 0)
                return int(row);
        }
    }
    return -1;
}

int32_t dialogInt(const char* text) {
    if (text == nullptr)
        return 0;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<int32_t>(value);
}
