/*
 * Converts tape positions between seconds and text, compares titles, and moves film records to and
 * from a file. Typed times are read as 64-bit numbers and cut to 32 bits by wrap. A record passes
 * through a byte string on its way, encoded before the write and decoded after the reads.
 */
#include "model/film.h"

#include "model/catalogcodec.h"
#include "model/catalogformat.h"

#include <cstdlib>
#include <cstring>
#include <string>

char* formatTapePosition(int32_t s, char* buffer) {
    if (buffer == nullptr)
        return nullptr;
    // 3725 gives 01:02:05. Hours may take more than two digits; the longest int32 result, such as
    // -596523:-13:-59, fills the 16 bytes exactly with its ending 0.
    std::snprintf(buffer, 16, "%02i:%02i:%02i", int(s / 3600), int(s / 60 % 60), int(s % 60));
    return buffer;
}

char* CFilm::formatStart(char* buffer) const {
    return formatTapePosition(startSeconds, buffer);
}

char* CFilm::formatEnd(char* buffer) const {
    return formatTapePosition(endSeconds, buffer);
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// atoi without its undefined behaviour on overflow: the value wraps as a 32-bit int would.
int64_t readNumber(const char* text) {
    return std::strtoll(text, nullptr, 10);
}

int32_t wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

} // namespace

int32_t parseTime(const char* text) {
    if (text == nullptr)
        return 0;
    const int32_t hours = wrap(readNumber(text));
    size_t p = 0;
    while (isDigit(text[p]))
        ++p;
    // 90m is 90 * 3600 / 60 = 5400 seconds; the product is taken in 64 bits, so it cannot overflow
    // before wrap.
    if (text[p] == 'm')
        return wrap(int64_t(hours) * 3600 / 60);
    if (text[p] == 0)
        return wrap(int64_t(hours) * 3600);
    // Whatever character ended the hours is skipped as the separator, so 1.30 reads like 1:30.
    const int32_t minutes = wrap(readNumber(text + p + 1));
    const int64_t total = int64_t(hours) * 3600 + int64_t(minutes) * 60;
    size_t q = p + 1;
    while (isDigit(text[q]))
        ++q;
    if (text[q] == 0)
        return wrap(total);
    // 1:30:15 gives 5400 + 15 = 5415. In 1:30m the m is skipped here and the empty rest reads as
    // 0, leaving 5400.
    return wrap(total + wrap(readNumber(text + q + 1)));
}

int matchText(const char* text, const char* pattern, int options) {
    if (text == nullptr)
        text = "";
    if (pattern == nullptr)
        pattern = "";
    if (options & kMatchAnywhere) {
        std::string t(text), p(pattern);
        for (char& c : t)
            c = upper(c);
        for (char& c : p)
            c = upper(c);
        return t.find(p) != std::string::npos ? 0 : -1;
    }
    for (size_t i = 0; pattern[i] != 0; ++i) {
        // The end of the text is tested first, so a pattern longer than the text fails without
        // reading past it; an empty pattern matches.
        if (text[i] == 0 || upper(text[i]) != upper(pattern[i]))
            return -1;
    }
    return 0;
}

int CFilm::matches(const CFilm* query, int options) const {
    if (query == nullptr || !(options & kMatchTitle))
        return 0;
    return matchText(title.chars, query->title.chars, options);
}

bool CFilm::write(FILE* file) const {
    if (file == nullptr)
        return false;
    std::string bytes;
    RecordEncoder(bytes).film(*this);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return true;
}

bool CFilm::read(FILE* file) {
    if (file == nullptr)
        return false;
    std::string bytes;
    (void)(pullText(file, bytes) && pullBytes(file, catalogformat::kFilmNumbersSize, bytes) &&
           pullText(file, bytes));
    RecordDecoder in(bytes);
    // Starts from the present numbers, so that those the record lacks go back unchanged below.
    RecordDecoder::Film record{{}, startSeconds, endSeconds, isStandardPlay, {}};
    in.film(record);
    title.assign(record.title);
    startSeconds = record.startSeconds;
    endSeconds = record.endSeconds;
    isStandardPlay = record.isStandardPlay;
    genre.assign(record.genre);
    return true;
}
