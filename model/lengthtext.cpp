/*
 * Formats film lengths for display: filmMinutes reduces seconds to whole minutes, and formatLength
 * turns such a number into text.
 */
#include "model/lengthtext.h"

#include <cstdint>
#include <cstdio>

int filmMinutes(const CFilm& film) {
    return static_cast<int>(film.durationSeconds() / 60);
}

std::string formatLength(int minutes, bool hoursMinutes, const char* minutesSuffix) {
    char buffer[48];
    if (hoursMinutes) {
        // The sign goes in front once: -135 minutes read "-2:15", not "-2:-15".
        const int64_t magnitude = minutes < 0 ? -int64_t(minutes) : int64_t(minutes);
        // Minutes are padded, so 65 reads "1:05"; the separate sign matters because -5 / 60 is 0
        // and would lose it.
        std::snprintf(buffer, sizeof buffer, "%s%lli:%02lli", minutes < 0 ? "-" : "",
                      static_cast<long long>(magnitude / 60), static_cast<long long>(magnitude % 60));
    } else
        std::snprintf(buffer, sizeof buffer, "%i%s", minutes, minutesSuffix);
    return buffer;
}
