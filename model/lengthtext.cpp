#include "model/lengthtext.h"

#include <cstdio>

int filmMinutes(const CFilm& film) {
    return static_cast<int>(film.durationSeconds() / 60);
}

std::string formatLength(int minutes, bool hoursMinutes, const char* minutesSuffix) {
    char buffer[48];
    if (hoursMinutes)
        std::snprintf(buffer, sizeof buffer, "%i:%02i", minutes / 60, minutes % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%i%s", minutes, minutesSuffix);
    return buffer;
}
