/*
 * Turns a catalogue into CSV and formats times and counts as text. eachBlock walks the cassettes
 * and their films, gathers rows in code page 1250 and hands them to a callback, which can stop the
 * walk by returning false. csvText collects the blocks in a string, writeCsv sends them to a file.
 * Both put out the byte order mark first and convert to UTF-8 block by block, so the row code
 * deals with one encoding.
 */
#include "output/csvexport.h"

#include "model/cp1250.h"

#include <cinttypes>
#include <cstring>
#include <functional>
#include <string_view>

namespace {

// The order must match both CsvColumn, which indexes the names, and the order in which eachBlock
// writes the fields.
constexpr const char* kCzechNames[kCsvColumnCount] = {
    "Číslo", "Kazeta", "Délka kazety", "Začátek", "Konec", "Délka", "Titul", "Druh", "Rychlost",
};
constexpr const char* kEnglishNames[kCsvColumnCount] = {
    "Number", "Label", "Tape length", "Start", "End", "Length", "Title", "Genre", "Speed",
};

constexpr char kBom[] = "\xEF\xBB\xBF";

// A field as RFC 4180 has it: quoted, with its quotes doubled, when it holds the separator, a quote, CR
// or LF. The bytes are code page 1250, whose every such character is ASCII.
void appendField(std::string& out, std::string_view field, char separator) {
    bool quote = false;
    for (const char c : field) {
        if (c == separator || c == '"' || c == '\r' || c == '\n') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out += field;
        return;
    }
    // The field 5" tape comes out as "5"" tape".
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendNumber(std::string& out, int64_t value) {
    // Room for the longest value, 19 digits with a sign, and the terminator.
    char buffer[24];
    const int n = std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
    out.append(buffer, size_t(n));
}

void appendTime(std::string& out, int64_t seconds) {
    out += formatCsvTime(seconds);
}

// The header and rows in code page 1250, handed on in blocks of whole rows of at least blockSize bytes.
bool eachBlock(const CCatalog& catalog, char separator, size_t blockSize,
               const std::function<bool(std::string_view)>& emit) {
    std::string block;
    // The spare room lets the row that crosses blockSize fit without another allocation, unless it
    // is longer than that.
    block.reserve(blockSize + 4096);
    for (int i = 0; i < kCsvColumnCount; ++i) {
        if (i != 0)
            block += separator;
        appendCp1250FromUtf8(block, kCzechNames[i]);
    }
    block += "\r\n";
    for (const auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode) {
        const CCassette& cassette = *node->item;
        auto cassetteFields = [&] {
            appendNumber(block, cassette.number);
            block += separator;
            appendField(block, std::string_view(cassette.label.data()), separator);
            block += separator;
            appendNumber(block, cassette.lengthMinutes);
            block += separator;
        };
        if (cassette.films.first == nullptr) {
            cassetteFields();
            // cassetteFields has written three separators; five more make the eight that part nine
            // columns, the last six of them empty.
            block.append(5, separator);
            block += "\r\n";
        }
        for (const auto* f = cassette.films.first; f != nullptr; f = f->nextNode) {
            const CFilm& film = *f->item;
            cassetteFields();
            appendTime(block, film.startSeconds);
            block += separator;
            appendTime(block, film.endSeconds);
            block += separator;
            appendTime(block, film.durationSeconds());
            block += separator;
            appendField(block, std::string_view(film.title.data()), separator);
            block += separator;
            appendField(block, std::string_view(film.genre.data()), separator);
            block += separator;
            block += film.isStandardPlay != 0 ? "SP" : "LP";
            block += "\r\n";
            // Tested after a finished row, so a block never splits one and passes blockSize by
            // less than a row.
            if (block.size() >= blockSize) {
                if (!emit(block))
                    return false;
                block.clear();
            }
        }
        if (block.size() >= blockSize) {
            if (!emit(block))
                return false;
            block.clear();
        }
    }
    return block.empty() || emit(block);
}

} // namespace

const char* csvColumnName(CsvColumn column) {
    return kCzechNames[int(column)];
}

const char* csvEnglishColumnName(CsvColumn column) {
    return kEnglishNames[int(column)];
}

std::string formatCsvTime(int64_t seconds) {
    // Negated as unsigned, because the lowest int64_t has no positive counterpart. -3725 gives a
    // magnitude of 3725 and the text -1:02:05; hours are neither padded nor wrapped at 24.
    const uint64_t magnitude = seconds < 0 ? uint64_t(0) - uint64_t(seconds) : uint64_t(seconds);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%" PRIu64 ":%02u:%02u", seconds < 0 ? "-" : "", magnitude / 3600,
                  unsigned(magnitude / 60 % 60), unsigned(magnitude % 60));
    return buffer;
}

std::string csvText(const CCatalog& catalog, const CsvFormat& format) {
    std::string out;
    if (format.encoding == CsvEncoding::Utf8)
        out += kBom;
    // The result can be ignored, as this callback has no failing case.
    eachBlock(catalog, format.separator, 1024 * 1024, [&](std::string_view block) {
        if (format.encoding == CsvEncoding::Utf8)
            appendUtf8FromCp1250(out, block);
        else
            out += block;
        return true;
    });
    return out;
}

bool writeCsv(FILE* file, const CCatalog& catalog, const CsvFormat& format) {
    if (file == nullptr)
        return false;
    const bool utf8 = format.encoding == CsvEncoding::Utf8;
    if (utf8 && std::fwrite(kBom, 1, 3, file) != 3)
        return false;
    std::string converted;
    const bool written = eachBlock(catalog, format.separator, 1024 * 1024, [&](std::string_view block) {
        if (utf8) {
            converted.clear();
            appendUtf8FromCp1250(converted, block);
            block = converted;
        }
        return std::fwrite(block.data(), 1, block.size(), file) == block.size();
    });
    // Flushed here because fwrite may have done no more than fill the stream's buffer, so a full
    // disk might not have shown yet. The file stays open.
    return written && std::fflush(file) == 0 && !std::ferror(file);
}

std::string formatCount(uint64_t count, bool groupDigits) {
    std::string digits = std::to_string(count);
    if (!groupDigits)
        return digits;
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits left are a multiple of three: 1234567 breaks at i = 1
        // and i = 4, giving 1 234 567. The test for 0 keeps 123456 from starting with one.
        if (i != 0 && (digits.size() - i) % 3 == 0)
            out += "\u00A0";
        out += digits[i];
    }
    return out;
}

std::string czechCount(uint64_t count, const char* one, const char* few, const char* many, bool groupDigits) {
    // The whole count decides, not its last digit: 3 takes few, while 0, 5 and 22 take many.
    const char* noun = count == 1 ? one : (count >= 2 && count <= 4) ? few : many;
    return formatCount(count, groupDigits) + " " + noun;
}
