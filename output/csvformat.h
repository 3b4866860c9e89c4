#pragma once

#include <cstdint>
#include <string>

// The catalogue as a spreadsheet's CSV: a header row, then one row a film in catalogue order and one with
// empty film fields for a cassette without films. RFC 4180 quoting, CR LF between rows.

// The columns, in the order the export writes them.
enum class CsvColumn { Number, Label, TapeLength, Start, End, Length, Title, Genre, Speed };
inline constexpr int kCsvColumnCount = 9;

// The header names (UTF-8) the export writes and the import knows, Czech and English.
const char* csvColumnName(CsvColumn column);
const char* csvEnglishColumnName(CsvColumn column);

enum class CsvEncoding { Utf8, Cp1250 }; // UTF-8 is written with a byte order mark

struct CsvFormat {
    char separator = ';'; // ';', ',' or '\t'
    CsvEncoding encoding = CsvEncoding::Utf8;
};

// A position or length as "H:MM:SS", hours unbounded, a negative value with a leading minus: "-0:10:00".
std::string formatCsvTime(int64_t seconds);

// A count as the import's summary and the overview write it: digits grouped by a no-break space when
// groupDigits is set (1 234), plainly otherwise.
std::string formatCount(uint64_t count, bool groupDigits);
// A count with its noun in the Czech form the count takes: 1 film, 2 filmy, 5 filmů.
std::string czechCount(uint64_t count, const char* one, const char* few, const char* many, bool groupDigits);
