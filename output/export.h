#pragma once

#include "model/catalog.h"
#include "model/film.h"
#include "model/text.h"
#include "settings/exportformat.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Fits one field of the fixed-width form: exactly width bytes, the text cut to width - 1 so that at least
// one space separates it from the next column; width 0 empties the field and so drops the column.
void padToWidth(CText& text, uint8_t width);

// The export of the rows in their order: one line of six fields per film (title, genre, "%i min.",
// cassette label, start, end), tab-separated or padded as the format says, each line ending in CR LF,
// code page 1250 as stored. A null film ends the text at its row.
std::string exportText(const std::vector<CFilm*>& rows, const CCatalog& catalog, const ExportFormat& format);

// Writes exportText to a file opened in binary mode; false for a null file or when a write failed.
bool writeExport(FILE* file, const std::vector<CFilm*>& rows, const CCatalog& catalog,
                 const ExportFormat& format);
