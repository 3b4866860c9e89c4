#include "model/catalogcodec.h"

#include <cstdlib>

using namespace catalogformat;

inline CCassette* RecordDecoder::appendCassette(CItemList<CCassette>& cassettes, int32_t number,
                                                std::string_view label, int32_t lengthMinutes) {
    if (!fitsInSteps(label))
        return cassettes.emplace(number, label, lengthMinutes);
    void* blocks[2];
    cassetteStore->allocateTogether({CItemList<CCassette>::nodeSize(), label.size() + 1}, blocks);
    return cassettes.emplaceAt(blocks[0], number, TextBytes(label, static_cast<char*>(blocks[1])),
                               lengthMinutes);
}

int32_t RecordDecoder::cassettes(CItemList<CCassette>& cassettes, int32_t count) {
    // The records go through a copy of the cursor and a film list of their own, which the compiler can
    // keep in registers: for all it knows, the text copies might write into the originals. One function,
    // so that nothing of it is passed by address.
    RecordDecoder in(*this);
    int32_t whole = 0;
    for (; whole < count && !in.atEnd(); ++whole) {
        const char* start = in.p;
        CassetteHead head;
        const bool counted = in.cassetteHead(head);
        CCassette* cassette = in.appendCassette(cassettes, head.number, head.label, head.lengthMinutes);
        CItemList<CFilm> films;
        int64_t use = 0; // as freeMinutes adds it up, while the film is at hand
        for (int32_t i = 0; counted && i < head.filmCount; ++i) {
            // Stop at the end: a damaged count must not append films that are not there.
            if (in.atEnd()) {
                in.wasCut = true;
                break;
            }
            Film film;
            in.film(film);
            use += tapeUse(int64_t(film.endSeconds) - film.startSeconds, film.isStandardPlay != kSpeedLP);
            if (!in.fitsInSteps(film.title) || !in.fitsInSteps(film.genre)) {
                films.emplace(film.title, film.startSeconds, film.endSeconds, film.isStandardPlay,
                              film.genre);
                continue;
            }
            // The node and both texts in one allocation.
            void* blocks[3];
            in.store->allocateTogether(
                {CItemList<CFilm>::nodeSize(), film.title.size() + 1, film.genre.size() + 1}, blocks);
            films.emplaceAt(blocks[0], TextBytes(film.title, static_cast<char*>(blocks[1])),
                            film.startSeconds, film.endSeconds, film.isStandardPlay,
                            TextBytes(film.genre, static_cast<char*>(blocks[2])));
        }
        cassette->films.splice(films);
        if (in.wasCut) {
            in.p = start;
            break;
        }
        if (in.extents != nullptr)
            in.extents->include(head.number, freeMinutesLeft(head.lengthMinutes, use));
    }
    *this = in;
    return whole;
}

void RecordEncoder::film(const CFilm& film) {
    text(film.title.chars);
    int32(film.startSeconds);
    int32(film.endSeconds);
    byte(film.isStandardPlay ? kSpeedSP : kSpeedLP);
    text(film.genre.chars);
}

void RecordEncoder::cassette(const CCassette& cassette) {
    int32(cassette.number);
    text(cassette.label.chars);
    int32(cassette.lengthMinutes);
    int32(cassette.films.itemCount);
    for (auto* node = cassette.films.first; node != nullptr; node = node->nextNode)
        film(*node->item);
}

bool pullText(FILE* file, std::string& bytes) {
    // getdelim finds the 0x00 inside the stream's own buffer instead of taking the bytes one by one.
    char* line = nullptr;
    size_t capacity = 0;
    const ssize_t n = getdelim(&line, &capacity, kTextEnd, file);
    if (n > 0)
        bytes.append(line, size_t(n));
    std::free(line);
    return n > 0 && bytes.back() == kTextEnd;
}

bool pullBytes(FILE* file, size_t count, std::string& bytes) {
    char buffer[16];
    while (count > 0) {
        const size_t want = count < sizeof buffer ? count : sizeof buffer;
        const size_t got = std::fread(buffer, 1, want, file);
        bytes.append(buffer, got);
        if (got != want)
            return false;
        count -= got;
    }
    return true;
}

namespace {

// The lines of the text form from memory, as fgets with the program's 1024-byte buffer reads them.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : p(bytes.data()), limit(bytes.data() + bytes.size()) {}

    // The next line into line as a C string (a 0x00 in it ends the string early); false at the end.
    bool next(char (&line)[kTextLineBuffer]) {
        if (p == limit)
            return false;
        const size_t most = std::min(size_t(limit - p), size_t(kTextLineBuffer - 1));
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', most));
        const size_t length = lf != nullptr ? size_t(lf - p) + 1 : most;
        std::memcpy(line, p, length);
        line[length] = 0;
        p += length;
        holdsNul = std::strlen(line) != length;
        endsInside = lf == nullptr && p == limit;
        splitOne = splitOne || (lf == nullptr && p != limit);
        return true;
    }
    // A line longer than the buffer was met and read as two, as fgets does.
    bool splitALine() const { return splitOne; }
    // The last line held a 0x00 byte.
    bool heldNul() const { return holdsNul; }
    // The last line was cut by the end of the bytes: it has no line end.
    bool endedInside() const { return endsInside; }

private:
    const char* p;
    const char* limit;
    bool holdsNul = false;
    bool endsInside = false;
    bool splitOne = false;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A count line: blanks, an optional sign, digits, blanks, an optional CR, then the line end.
bool isCountLine(const char* line) {
    while (isBlank(*line))
        ++line;
    if (*line == '-' || *line == '+')
        ++line;
    if (!isDigit(*line))
        return false;
    while (isDigit(*line))
        ++line;
    while (isBlank(*line))
        ++line;
    if (*line == '\r')
        ++line;
    if (*line == '\n')
        ++line;
    return *line == 0;
}

// atoi without its undefined behaviour on overflow: the value wraps as a 32-bit int would.
int32_t toInt(const char* text) {
    return static_cast<int32_t>(static_cast<uint32_t>(std::strtoll(text, nullptr, 10)));
}

int countFields(const char* line) {
    int fields = 1;
    for (; *line != 0; ++line)
        fields += *line == kFieldSeparator ? 1 : 0;
    return fields;
}

// Cuts the line at its next tab and returns the field; at the last field, the rest without its line end.
char* nextField(char*& cursor) {
    char* field = cursor;
    char* tab = std::strchr(cursor, kFieldSeparator);
    if (tab != nullptr) {
        *tab = 0;
        cursor = tab + 1;
    } else {
        field[std::strcspn(field, "\r\n")] = 0;
        cursor = field + std::strlen(field);
    }
    return field;
}

} // namespace

bool startsLikeTextForm(std::string_view firstLine) {
    LineReader in(firstLine);
    char line[kTextLineBuffer];
    return !in.next(line) || (!in.heldNul() && isCountLine(line));
}

TextFormResult decodeTextForm(std::string_view bytes, CItemList<CCassette>& cassettes) {
    LineReader in(bytes);
    char line[kTextLineBuffer];
    if (!in.next(line))
        return TextFormResult::Whole; // an empty file: an empty catalogue
    if (in.heldNul() || !isCountLine(line))
        return TextFormResult::NotCatalogue;
    const int32_t count = toInt(line);
    for (int32_t i = 0; i < count; ++i) {
        if (!in.next(line))
            return TextFormResult::Cut;
        CCassette* cassette = cassettes.emplace();
        const bool cassetteCut = in.endedInside() && countFields(line) < kCassetteLineFields;
        char* cursor = line;
        cassette->number = toInt(nextField(cursor));
        cassette->label.assign(nextField(cursor));
        cassette->lengthMinutes = toInt(cursor);
        if (cassetteCut || !in.next(line))
            return TextFormResult::Cut;

        const int32_t filmCount = toInt(line);
        for (int32_t k = 0; k < filmCount; ++k) {
            if (!in.next(line))
                return TextFormResult::Cut;
            const bool filmCut = in.endedInside() && countFields(line) < kFilmLineFields;
            CFilm* film = cassette->films.emplace();
            cursor = line;
            film->startSeconds = parseTime(nextField(cursor));
            film->title.assign(nextField(cursor));
            film->endSeconds = parseTime(nextField(cursor));
            film->genre.assign(nextField(cursor));
            film->isStandardPlay = cursor[0] == kTextSpeedSP ? kSpeedSP : kSpeedLP;
            if (filmCut)
                return TextFormResult::Cut;
        }
        // The line after each cassette is skipped; a file may end without the last one, but not earlier.
        if (!in.next(line))
            return i + 1 < count ? TextFormResult::Cut : TextFormResult::Whole;
    }
    // Lines after the cassettes the count announces, and a line split for its length, are loaded as the
    // reader takes them but make the file damaged, so that the next Save asks first.
    if (in.next(line) || in.splitALine())
        return TextFormResult::Cut;
    return TextFormResult::Whole;
}
