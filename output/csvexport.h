#pragma once

#include "model/catalog.h"
#include "output/csvformat.h"

#include <cstdio>
#include <string>

// The whole catalogue as CSV (see csvformat.h): number as a plain integer, tape length in minutes,
// positions and the film's length as formatCsvTime, speed "SP" or "LP".
std::string csvText(const CCatalog& catalog, const CsvFormat& format);

// The same text written to a file opened in binary mode in blocks of about 1 MB; false when a write
// failed (errno says why).
bool writeCsv(FILE* file, const CCatalog& catalog, const CsvFormat& format);
