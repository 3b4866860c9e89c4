#pragma once

#include "model/film.h"
#include "model/itemlist.h"
#include "model/text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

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
