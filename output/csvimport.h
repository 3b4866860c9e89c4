#pragma once

#include "model/catalog.h"
#include "output/csvformat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A row of the file that could not be read: the file's line it starts on (the header is line 1) and why,
// in Czech (UTF-8).
struct CsvRowProblem {
    size_t line = 0;
    std::string text;
};

// Films the file adds to a cassette the catalogue has already.
struct CsvFilmsForCassette {
    CCassette* cassette = nullptr; // in the catalogue the file was read against
    CItemList<CFilm> films;
};

// What an import of a CSV file into a catalogue will do, worked out before anything changes.
//
// Separator ';', ',' or TAB, found from the header line; UTF-8 with or without a byte order mark, or code
// page 1250 when the bytes are not UTF-8. Columns are found by their header names, Czech or English, in
// any order and regardless of case and diacritics; others are ignored. A missing or empty end is the
// start plus the length. Rows are grouped into cassettes by number in order of first appearance; a
// number the catalogue has gets the films its first cassette of that number does not hold already, and
// a new number becomes a cassette after the catalogue's, with the label and tape length of its first
// row.
struct CsvImport {
    CsvImport() = default;
    CsvImport(const CsvImport&) = delete;
    CsvImport& operator=(const CsvImport&) = delete;

    // False: the file is no CSV this can read, and problem says why; nothing else is filled in.
    bool readable = false;
    std::string problem;

    char separator = ';';
    CsvEncoding encoding = CsvEncoding::Utf8;

    size_t cassetteCount = 0; // distinct numbers in the rows read
    size_t newCassetteCount = 0;
    size_t filmsAdded = 0;
    size_t filmsAlreadyThere = 0;  // equal to a film on their cassette, and so left out
    size_t replacedCharacters = 0; // characters outside code page 1250, each now a '?'
    size_t problemCount = 0;
    std::vector<CsvRowProblem> problems; // the first kKeptProblems of them
    static constexpr size_t kKeptProblems = 100;

    CItemList<CCassette> newCassettes; // in order of first appearance
    std::vector<std::unique_ptr<CsvFilmsForCassette>> additions;

    bool changesSomething() const { return filmsAdded != 0 || newCassetteCount != 0; }
};

// A field longer than this is refused with its row: no title is that long, and a quote that is never
// closed would otherwise take the rest of the file.
inline constexpr size_t kCsvFieldLimit = 1024 * 1024;

// Reads the bytes of a CSV file against the catalogue it will go into, which it does not change.
std::unique_ptr<CsvImport> readCsv(std::string_view bytes, const CCatalog& into);

// Moves what the import found into the catalogue it was read against, which must not have changed since.
void applyCsvImport(CsvImport& import, CCatalog& catalog);

// "Načte se 1 234 filmů na 87 kazet (12 nových kazet); 3 řádky nelze načíst: řádek 7: konec není čas; ..."
// with at most maxProblems rows named; digits grouped by a no-break space when groupDigits is set.
std::string csvImportSummary(const CsvImport& import, bool groupDigits, size_t maxProblems = 10);

// The bytes of a CSV file, read only when it is a regular file (see openRegularFile); false with error set
// (an errno value or kErrorNotRegularFile; ENOMEM when it does not fit in memory) when it cannot be read.
// A first block with a 0x00 byte or a UTF-16 mark is all that is read of a file that is no CSV.
bool readCsvFile(const char* path, std::string& bytes, int& error);
