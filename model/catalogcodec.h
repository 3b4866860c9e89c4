#pragma once

#include "model/cassette.h"
#include "model/catalogformat.h"
#include "model/film.h"
#include "model/itemlist.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The one decoder of the binary form (layout in catalogformat.h), over bytes in memory: a cursor and a
// limit, every read checked against the limit, each field read once. At the limit a read takes what is
// there: a number with fewer than four bytes left keeps the value it had, a text without its 0x00 keeps
// the bytes that are there, and from then on cut() is true. The catalogue loader and the stream reads of
// the records (CText::read, CFilm::read, CCassette::read) all decode through it.
class RecordDecoder {
public:
    // A film record's fields; the texts point into the decoded bytes.
    struct Film {
        std::string_view title;
        int32_t startSeconds = 0;
        int32_t endSeconds = 0;
        uint8_t isStandardPlay = catalogformat::kSpeedSP;
        std::string_view genre;
    };

    // The records go into blocks of the given store, the general one unless told; cassette records into
    // a store of their own where one is given, so that a walk over the cassettes reads them one after
    // the other instead of one in every stretch of films.
    RecordDecoder(const char* p, const char* limit, SmallBlocks& store = SmallBlocks::general(),
                  SmallBlocks* cassetteStore = nullptr)
        : p(p), limit(limit), store(&store),
          cassetteStore(cassetteStore != nullptr ? cassetteStore : &store) {}
    explicit RecordDecoder(std::string_view bytes, SmallBlocks& store = SmallBlocks::general())
        : RecordDecoder(bytes.data(), bytes.data() + bytes.size(), store) {}

    bool atEnd() const { return p == limit; }
    bool cut() const { return wasCut; }
    // Where the next read starts.
    const char* position() const { return p; }

    bool int32(int32_t& value) {
        if (size_t(limit - p) < catalogformat::kInt32Size)
            return stop();
        value = littleEndian32(p);
        p += catalogformat::kInt32Size;
        return true;
    }
    bool byte(uint8_t& value) {
        if (p == limit)
            return stop();
        value = static_cast<uint8_t>(*p++);
        return true;
    }
    // The bytes before the next 0x00, which is consumed.
    std::string_view text() {
        const char* end = findTextEnd(p, limit);
        if (end == nullptr) {
            const std::string_view rest(p, size_t(limit - p));
            stop();
            return rest;
        }
        const std::string_view bytes(p, size_t(end - p));
        p = end + 1;
        return bytes;
    }

    void film(Film& film) {
        if (filmInWindow(film))
            return;
        film.title = text();
        int32(film.startSeconds);
        int32(film.endSeconds);
        uint8_t speed = 0;
        if (byte(speed))
            film.isStandardPlay = speed != 0 ? catalogformat::kSpeedSP : catalogformat::kSpeedLP;
        film.genre = text();
    }
    // A cassette record's fields before its films; the label points into the decoded bytes.
    struct CassetteHead {
        int32_t number = 0;
        std::string_view label;
        int32_t lengthMinutes = CCassette::kNewLengthMinutes;
        int32_t filmCount = 0;
    };
    // False when the bytes end before the film count; a field not reached keeps its value.
    bool cassetteHead(CassetteHead& head) {
        int32(head.number);
        head.label = text();
        int32(head.lengthMinutes);
        return int32(head.filmCount); // a count that was not read is never used
    }
    // Cassette records appended to cassettes with their films, until `count` are read or the bytes end;
    // returns how many were read whole. A cassette the bytes end inside is appended as far as it goes,
    // and position() is then its start; one with not one byte left is not appended, and neither is a
    // film, whatever a count says.
    int32_t cassettes(CItemList<CCassette>& cassettes, int32_t count);
    // The cassettes that cassettes() reads whole go into the range from then on.
    void measureInto(CassetteExtents* range) { extents = range; }

private:
    static int32_t littleEndian32(const char* at) {
        const auto* b = reinterpret_cast<const unsigned char*>(at);
        return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                    uint32_t(b[3]) << 24);
    }

    // memchr for the short texts of a catalogue, without its call: 32 bytes at a time while 32 are left,
    // so that most titles take one step.
    static const char* findTextEnd(const char* from, const char* limit) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; limit - from >= 32; from += 32) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
            const unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(low, zero))) |
                                  unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero))) << 16;
            if (mask != 0)
                return from + __builtin_ctz(mask);
        }
#endif
        return static_cast<const char*>(std::memchr(from, catalogformat::kTextEnd, size_t(limit - from)));
    }

    // The film record when all of it lies in the next 64 bytes, as most do: both of its 0x00 found in one
    // scan of them, so that finding the genre does not wait for the title's end. False, with nothing
    // consumed, for any other record; film() then reads it field by field.
    bool filmInWindow(Film& film) {
#if defined(__SSE2__)
        constexpr unsigned kWindow = 64;
        if (size_t(limit - p) < kWindow)
            return false;
        const __m128i zero = _mm_setzero_si128();
        uint64_t zeros = 0; // bit i: byte i is 0x00
        for (unsigned at = 0; at < kWindow; at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            zeros |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)))) << at;
        }
        if (zeros == 0)
            return false;
        const unsigned titleEnd = unsigned(__builtin_ctzll(zeros));
        const unsigned genreStart = titleEnd + 1 + unsigned(catalogformat::kFilmNumbersSize);
        if (genreStart >= kWindow || (zeros >> genreStart) == 0)
            return false;
        const unsigned genreEnd = genreStart + unsigned(__builtin_ctzll(zeros >> genreStart));
        const char* numbers = p + titleEnd + 1;
        film.title = std::string_view(p, titleEnd);
        film.startSeconds = littleEndian32(numbers);
        film.endSeconds = littleEndian32(numbers + catalogformat::kInt32Size);
        film.isStandardPlay =
            numbers[2 * catalogformat::kInt32Size] != 0 ? catalogformat::kSpeedSP : catalogformat::kSpeedLP;
        film.genre = std::string_view(p + genreStart, genreEnd - genreStart);
        p += genreEnd + 1;
        return true;
#else
        (void)film;
        return false;
#endif
    }

    // A text of the decoded bytes that may go into a block cut with its record (see TextBytes): it fits
    // a small block, and its 0x00 and the bytes up to the block's rounded size are there to be read. A
    // text the limit cut has no 0x00 and never fits.
    bool fitsInSteps(std::string_view text) const {
        return text.size() < smallblocks::kLargest &&
               size_t(limit - text.data()) >= smallblocks::roundedSize(text.size() + 1);
    }
    // The cassette appended in one allocation with its label where the label allows it.
    CCassette* appendCassette(CItemList<CCassette>& cassettes, int32_t number, std::string_view label,
                              int32_t lengthMinutes);

    bool stop() {
        p = limit;
        wasCut = true;
        return false;
    }

    const char* p;
    const char* limit;
    SmallBlocks* store;
    SmallBlocks* cassetteStore;
    CassetteExtents* extents = nullptr;
    bool wasCut = false;
};

// The binary form written into memory: the same layout, appended to out.
class RecordEncoder {
public:
    explicit RecordEncoder(std::string& out) : out(out) {}

    void int32(int32_t value) {
        const auto v = static_cast<uint32_t>(value);
        const char bytes[catalogformat::kInt32Size] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        out.append(bytes, sizeof bytes);
    }
    void byte(uint8_t value) { out.push_back(char(value)); }
    void magic() { out.append(catalogformat::kMagic, catalogformat::kMagicSize); }
    void text(const char* chars) { out.append(chars, std::strlen(chars) + 1); }
    void film(const CFilm& film);
    // The cassette record and its films.
    void cassette(const CCassette& cassette);

private:
    std::string& out;
};

// The next bytes of a stream, taken exactly, for the record reads on FILE: a stored text up to and with
// its 0x00, or count bytes. Appended to bytes; false when the stream ended (or failed) first.
bool pullText(FILE* file, std::string& bytes);
bool pullBytes(FILE* file, size_t count, std::string& bytes);

// The text form's reader (layout in catalogformat.h), over the bytes of a whole file.
enum class TextFormResult { Whole, Cut, NotCatalogue };
TextFormResult decodeTextForm(std::string_view bytes, CItemList<CCassette>& cassettes);
// Whether a file whose first line (up to the reader's 1023 bytes, with its LF) is firstLine may be the
// text form, as decodeTextForm judges it; so a file that is no catalogue is known without reading on.
bool startsLikeTextForm(std::string_view firstLine);
