#pragma once

#include "model/cassette.h"
#include "model/catalog.h"
#include "model/film.h"

#include <cstdint>
#include <string>
#include <vector>

// What the cassette and film dialogs work out from their fields, apart from the widgets. Texts are code
// page 1250.

// The end a film dialog takes from its end field: parseTime of the text, a length from the start when it
// holds an m. Blanks before the m and a capital M are allowed, so "95 min" and "95 M" are 95 minutes.
int32_t filmEndFromText(const char* text, int32_t startSeconds);

// The number a new cassette is proposed: one more than the largest in the catalogue (the cassette
// except not counted), 1 for an empty catalogue; the smallest unused positive number when the largest
// is already INT32_MAX.
int32_t nextCassetteNumber(const CCatalog& catalog, const CCassette* except = nullptr);

// Warnings the dialogs show under their fields; they never keep the user from confirming.
// The film dialog's: of the film with this end, among the other films of its cassette (may be null).
std::vector<std::string> filmWarnings(const CFilm& film, int32_t endSeconds, const CCassette* cassette);
// The cassette dialog's: its films, its length and a number that another cassette of the catalogue
// (not itself, the cassette the dialog edits a copy of) already has. catalog may be null.
std::vector<std::string> cassetteWarnings(const CCassette& cassette, int32_t number, int32_t lengthMinutes,
                                          const CCatalog* catalog, const CCassette* itself);
