#pragma once

#include "model/film.h"
#include "model/itemlist.h"
#include "model/text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// One tape: its number, label, length in SP minutes and the films on it in the order they were entered.
class CCassette {
public:
    CCassette() = default;
    CCassette(int32_t number, TextBytes label, int32_t lengthMinutes)
        : number(number), label(label), lengthMinutes(lengthMinutes) {}
    CCassette(const CCassette& source) { copyFrom(source); }
    CCassette& operator=(const CCassette& source) {
        copyFrom(source);
        return *this;
    }

    // Copies number, label and length and replaces the films by copies of the source's films, so film
    // pointers into the old list are no longer valid.
    void copyFrom(const CCassette& source);
    // Free tape in SP minutes; an LP film uses half the tape of its duration.
    int32_t freeMinutes() const;
    // The index of that very film object, or -1.
    int32_t indexOfFilm(const CFilm* film) const;

    bool write(FILE* file) const;
    // Reads a cassette record; false for a null file or when the end of the file came first.
    bool read(FILE* file);

    static constexpr int32_t kNewLengthMinutes = 240;

    int32_t number = 0;
    CText label;
    int32_t lengthMinutes = kNewLengthMinutes;
    CItemList<CFilm> films;
};

// The free minutes of count cassettes into minutes[0..count), each as freeMinutes gives it; a null
// cassette gives 0. For a list's whole column at once: several cassettes' films are read side by side.
void freeMinutesOf(const CCassette* const* cassettes, size_t count, int32_t* minutes);

// What freeMinutes adds up for one film: its duration in seconds, twice for SP (64 bits, since a tape of
// long films overflows 32), and the free minutes of a tape of that length holding that much.
inline int64_t tapeUse(int64_t durationSeconds, bool standardPlay) {
    return standardPlay ? 2 * durationSeconds : durationSeconds;
}
inline int32_t freeMinutesLeft(int32_t lengthMinutes, int64_t use) {
    return static_cast<int32_t>(int64_t(lengthMinutes) - use / 120);
}

// The range of the numbers and free minutes of some cassettes (0 always inside), so that the columns
// showing them are made wide enough without a pass over every cassette's films each time.
struct CassetteExtents {
    int32_t lowNumber = 0;
    int32_t highNumber = 0;
    int32_t lowFree = 0;
    int32_t highFree = 0;

    // Widens the range to these cassettes; null ones are passed over.
    void include(const std::vector<CCassette*>& cassettes);
    void include(int32_t number, int32_t freeMinutes) {
        lowNumber = number < lowNumber ? number : lowNumber;
        highNumber = number > highNumber ? number : highNumber;
        lowFree = freeMinutes < lowFree ? freeMinutes : lowFree;
        highFree = freeMinutes > highFree ? freeMinutes : highFree;
    }
    bool operator==(const CassetteExtents&) const = default;
};
