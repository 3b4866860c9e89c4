#pragma once

#include "model/film.h"
#include "model/filmrow.h"
#include "model/text.h"
#include "settings/exportformat.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Fits one field of the fixed-width form: exactly width bytes, the text cut to width - 1 so that at least
// one space separates it from the next column; width 0 empties the field and so drops the column.
void padToWidth(CText& text, uint8_t width);

// The export of the rows in their order: one line of six fields per film (title, genre, "%i min.", the
// label of the row's cassette, start, end), tab-separated or padded as the format says, each line ending
// in CR LF, code page 1250 as stored. A row without a cassette has an empty label; a row without a film
// ends the text.

class ExportLines {
public:
    // The rows and format must outlive this: the rows are kept by reference, so a temporary would be
    // gone before the first line.
    ExportLines(const std::vector<FilmRow>& rows, const ExportFormat& format);
    ExportLines(std::vector<FilmRow>&& rows, const ExportFormat& format) = delete;
    // Hands every line, CR LF included, to line in row order, built in one buffer reused for each; a
    // false answer stops at that line. False when a line was refused.
    bool forEach(const std::function<bool(std::string_view line)>& line) const;
    // The same lines gathered into blocks of whole lines of at least blockSize bytes (the last one
    // shorter), one buffer for all: one call a block instead of one a line.
    bool forEachBlock(size_t blockSize, const std::function<bool(std::string_view block)>& block) const;

private:
    template <typename Append> bool eachRow(Append&& append) const;

    const std::vector<FilmRow>& rows;
    const ExportFormat& format;
};

// The whole text in one string allocated at its final size.
std::string exportText(const std::vector<FilmRow>& rows, const ExportFormat& format);

// The text for the clipboard: the export's lines with LF line ends, as Unicode text has them on Linux,
// in UTF-16. The length comes first, so the caller can allocate the string once at its final size;
// writeClipboardText then fills exactly that many units.
size_t clipboardTextLength(const ExportLines& lines);
void writeClipboardText(const ExportLines& lines, char16_t* out);

// How the export file's bytes are written: as stored, or converted to UTF-8.
enum class ExportEncoding { Cp1250, Utf8 };

// Writes the text to a file opened in binary mode line by line, so no copy of the whole text is held;
// false for a null file or when a write failed.
bool writeExport(FILE* file, const ExportLines& lines, ExportEncoding encoding = ExportEncoding::Cp1250);
