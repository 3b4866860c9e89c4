#include "output/export.h"

#include "model/cp1250.h"
#include "model/lengthtext.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// The fixed-width form of one field: at most width - 1 bytes of the text, then spaces up to width.
void appendPadded(std::string& out, std::string_view text, uint8_t width) {
    if (width == 0)
        return;
    const size_t kept = std::min<size_t>(text.size(), size_t(width) - 1);
    out.append(text.data(), kept);
    out.append(size_t(width) - kept, ' ');
}

// "%02i:%02i:%02i" as formatTapePosition writes it; the common case of a position from 0 to 99 hours
// without a call to snprintf.
std::string_view tapePosition(int32_t seconds, char (&buffer)[16]) {
    if (seconds < 0 || seconds >= 100 * 3600)
        return formatTapePosition(seconds, buffer);
    const int parts[3] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    char* p = buffer;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            *p++ = ':';
        *p++ = char('0' + parts[i] / 10);
        *p++ = char('0' + parts[i] % 10);
    }
    return {buffer, size_t(p - buffer)};
}

// "%i min." of the film's whole minutes.
std::string_view minutesText(const CFilm& film, char (&buffer)[32]) {
    char* end = std::to_chars(buffer, buffer + 20, filmMinutes(film)).ptr;
    std::memcpy(end, " min.", 5);
    return {buffer, size_t(end + 5 - buffer)};
}

// A text's bytes without a scan for its end: the record keeps its length (size counts the NUL).
std::string_view textOf(const CText& text) {
    if (text.size > 0 && text.chars[text.size - 1] == '\0')
        return {text.chars, size_t(text.size - 1)};
    return text.data();
}

// Appends the film's line, CR LF included.
void appendLine(std::string& line, const CFilm& film, const CCassette* cassette, const ExportFormat& format) {
    char length[32];
    char start[16];
    char end[16];
    const std::string_view fields[6] = {
        textOf(film.title),
        textOf(film.genre),
        minutesText(film, length),
        cassette != nullptr ? textOf(cassette->label) : std::string_view(),
        tapePosition(film.startSeconds, start),
        tapePosition(film.endSeconds, end),
    };
    for (int i = 0; i < 6; ++i) {
        if (!format.useTabs) {
            appendPadded(line, fields[i], format.columnWidths[i]);
            continue;
        }
        if (i > 0)
            line += '\t';
        line.append(fields[i]);
    }
    line += "\r\n";
}

} // namespace

void padToWidth(CText& text, uint8_t width) {
    std::string field;
    appendPadded(field, text.data(), width);
    text.assign(field.c_str());
}

ExportLines::ExportLines(const std::vector<FilmRow>& rows, const ExportFormat& format)
    : rows(rows), format(format) {}

template <typename Append> bool ExportLines::eachRow(Append&& append) const {
    // Rows in another order than the catalogue's lie all over the heap: the memory of the rows a little
    // ahead is asked for, so the waits overlap instead of coming one after the other (the film record
    // first, its texts once the record is there).
    constexpr size_t kRecordAhead = 16, kTextsAhead = 8;
    // A row without a film ends the text; nothing after it is looked at.
    const size_t end = size_t(
        std::find_if(rows.begin(), rows.end(), [](const FilmRow& row) { return row.film == nullptr; }) -
        rows.begin());
    for (size_t i = 0; i < end; ++i) {
        if (i + kRecordAhead < end) {
            __builtin_prefetch(rows[i + kRecordAhead].film);
            __builtin_prefetch(rows[i + kRecordAhead].cassette);
        }
        if (i + kTextsAhead < end) {
            const FilmRow& ahead = rows[i + kTextsAhead];
            __builtin_prefetch(ahead.film->title.chars);
            __builtin_prefetch(ahead.film->genre.chars);
            if (ahead.cassette != nullptr)
                __builtin_prefetch(ahead.cassette->label.chars);
        }
        if (!append(*rows[i].film, rows[i].cassette))
            return false;
    }
    return true;
}

bool ExportLines::forEach(const std::function<bool(std::string_view line)>& line) const {
    std::string buffer;
    return eachRow([&](const CFilm& film, const CCassette* cassette) {
        buffer.clear();
        appendLine(buffer, film, cassette, format);
        return line(buffer);
    });
}

bool ExportLines::forEachBlock(size_t blockSize,
                               const std::function<bool(std::string_view block)>& block) const {
    std::string buffer;
    buffer.reserve(blockSize + 2048);
    const bool done = eachRow([&](const CFilm& film, const CCassette* cassette) {
        appendLine(buffer, film, cassette, format);
        if (buffer.size() < blockSize)
            return true;
        const bool taken = block(buffer);
        buffer.clear();
        return taken;
    });
    return done && (buffer.empty() || block(buffer));
}

namespace {

std::string wholeText(const ExportLines& lines) {
    constexpr size_t kBlock = 64 * 1024;
    size_t size = 0;
    lines.forEachBlock(kBlock, [&](std::string_view block) {
        size += block.size();
        return true;
    });
    std::string out;
    out.reserve(size);
    lines.forEachBlock(kBlock, [&](std::string_view block) {
        out.append(block);
        return true;
    });
    return out;
}

} // namespace

std::string exportText(const std::vector<FilmRow>& rows, const ExportFormat& format) {
    return wholeText(ExportLines(rows, format));
}

size_t clipboardTextLength(const ExportLines& lines) {
    size_t length = 0;
    lines.forEach([&](std::string_view line) {
        length += line.size() - 1; // CR LF becomes LF
        return true;
    });
    return length;
}

void writeClipboardText(const ExportLines& lines, char16_t* out) {
    lines.forEach([&](std::string_view line) {
        line.remove_suffix(2);
        for (const char c : line)
            *out++ = cp1250ToUnicode(static_cast<unsigned char>(c));
        *out++ = u'\n';
        return true;
    });
}

bool writeExport(FILE* file, const ExportLines& lines, ExportEncoding encoding) {
    if (file == nullptr)
        return false;
    // One write a block of about 1 MB rather than one a line, and never more than a block of the text in
    // memory. Blocks that large go past stdio's buffer straight to the file (64 KB ones cost half as much
    // again as the bare write). A block holds whole lines, and the conversion goes byte by byte anyway.
    std::string converted;
    const bool written = lines.forEachBlock(1024 * 1024, [&](std::string_view block) {
        if (encoding == ExportEncoding::Utf8) {
            converted.clear();
            appendUtf8FromCp1250(converted, block);
            block = converted;
        }
        return std::fwrite(block.data(), 1, block.size(), file) == block.size();
    });
    // A full disk often shows only when the buffer goes out.
    return written && std::fflush(file) == 0 && !std::ferror(file);
}
