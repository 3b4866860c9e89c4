#pragma once

#include "model/film.h"

#include <string>

// A film's length in whole minutes, truncated toward zero; computed in 64 bits so extreme positions
// cannot overflow.
int filmMinutes(const CFilm& film);

// "%i:%02i" (hours, minutes) when hoursMinutes is set, the sign in front ("-2:15"), else "%i" and the suffix:
// " min." in the list printout and the export, "min." on a label.
std::string formatLength(int minutes, bool hoursMinutes, const char* minutesSuffix);
