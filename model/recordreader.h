#pragma once

#include "model/binaryio.h"
#include "model/cassette.h"
#include "model/catalogformat.h"
#include "model/readahead.h"
#include "model/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The binary cassette and film records, read with one piece of code from either of two sources: a FILE
// read field by field, which stops just after the record, or a FILE read ahead in large blocks, which
// is how a whole catalogue is loaded. Both behave alike at the end of the file: a number with fewer than
// four bytes left keeps its old value, a text without its 0x00 keeps the bytes that are there, and from
// then on ended() is true.

// Field by field from a FILE, leaving it just after the record.
class FileRecordSource {
public:
    explicit FileRecordSource(FILE* file) : file(file) {}

    void startRecord() {}
    TextBytes view(const std::string& text) const { return {text.data(), text.size()}; }

    bool int32(int32_t& value) { return readInt32(file, value); }
    int byte() { return getc_unlocked(file); }
    std::string text() {
        std::string bytes;
        CText::readStored(file, bytes);
        return bytes;
    }
    // True when nothing at all is left.
    bool atEnd() {
        const int c = getc_unlocked(file);
        if (c == EOF)
            return true;
        ungetc(c, file);
        return false;
    }
    bool ended() const { return feof_unlocked(file) != 0; }
    bool failed() const { return ferror_unlocked(file) != 0; }

private:
    FILE* file;
};

// Field by field from a FILE read ahead in large blocks, for a whole catalogue: a stream call for every
// field would cost more than the rest of the load. The blocks are the chunks of ReadAhead, slabs of
// smallblocks, so that the texts read into them can stay there as the texts' buffers instead of being
// copied out; a slab is never written again once it may hold such a text. A text is handed out as a
// place in the record it belongs to, as the record moves to the next block when it reaches the end of
// one; view() gives its bytes until the next record starts. Reads past the records it is asked for;
// consumed() tells how far it got. The FILE is the reader's until stopReading().
class BlockRecordSource {
public:
    struct Text {
        size_t offset = 0; // from the start of the record
        size_t length = 0;
    };

    explicit BlockRecordSource(FILE* file) : chunks(file) {}
    ~BlockRecordSource() {
        chunks.stop();
        giveBackSlab();
    }
    BlockRecordSource(const BlockRecordSource&) = delete;
    BlockRecordSource& operator=(const BlockRecordSource&) = delete;

    void startRecord() { record = cursor; }
    TextBytes view(const Text& text) const {
        // A text cut off by the end of the file has no 0x00 of its own to keep.
        const bool keep = slab != nullptr && !reachedEnd && text.length < kLargestKept;
        return {record + text.offset, text.length, keep};
    }

    bool int32(int32_t& value) {
        if (!have(4)) {
            cursor = end;
            reachedEnd = true;
            return false;
        }
        value = int32FromBytes(reinterpret_cast<const unsigned char*>(cursor));
        cursor += 4;
        return true;
    }
    int byte() {
        if (!have(1)) {
            reachedEnd = true;
            return EOF;
        }
        return static_cast<unsigned char>(*cursor++);
    }
    Text text() {
        const size_t offset = size_t(cursor - record);
        const char* from = cursor;
        for (;;) {
            const char* nul = findNul(from, end);
            if (nul != nullptr) {
                cursor = nul + 1;
                return {offset, size_t(nul - record) - offset};
            }
            const size_t scanned = size_t(end - record);
            if (!refill()) {
                cursor = end;
                reachedEnd = true;
                return {offset, scanned - offset};
            }
            from = record + scanned;
        }
    }
    bool atEnd() { return !have(1); }

    // A film record that lies whole in the block, read in one go: nearly every one. Kept apart from the
    // field-by-field reading, which checks for the end of the block at every field and keeps the
    // cursor in memory across the refills it may call; this made the load about 7% slower. False, with
    // nothing consumed, when the record may reach past the block; the caller then reads it by fields.
    template <typename Film> bool filmInBlock(Film& film) {
        const char* const from = cursor;
        const char* const titleEnd = findNul(from, end);
        if (titleEnd == nullptr || size_t(end - titleEnd) <= catalogformat::kFilmNumbersSize)
            return false;
        const auto* const numbers = reinterpret_cast<const unsigned char*>(titleEnd + 1);
        const char* const genre = titleEnd + 1 + catalogformat::kFilmNumbersSize;
        const char* const genreEnd = findNul(genre, end);
        if (genreEnd == nullptr)
            return false;
        record = from;
        film.title = {0, size_t(titleEnd - from)};
        film.startSeconds = int32FromBytes(numbers);
        film.endSeconds = int32FromBytes(numbers + 4);
        film.isStandardPlay = numbers[8] != 0 ? 1 : 0;
        film.genre = {size_t(genre - from), size_t(genreEnd - genre)};
        cursor = genreEnd + 1;
        return true;
    }
    bool ended() const { return reachedEnd; }
    bool failed() const { return readFailed; }
    // Bytes taken from the file up to the end of what was read.
    long consumed() const { return long(taken - size_t(end - cursor)); }
    // Hands the FILE back, at some position after what was consumed.
    void stopReading() { chunks.stop(); }

private:
    static constexpr size_t kHeapBlockSize = 256 * 1024; // for records too long for a chunk's headroom
    static constexpr size_t kSlack = ReadAhead::kSlack;  // zeroed bytes after what was read, for findNul
#ifdef RALO_PLAIN_BLOCKS
    static constexpr size_t kLargestKept = 0;
#else
    static constexpr size_t kLargestKept = smallblocks::kLargest;
#endif

    // memchr for the short texts of a catalogue, without its call: 32 bytes at a time, which may look
    // at up to 31 bytes past the end, into the slack.
    static const char* findNul(const char* from, const char* end) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (const char* p = from; p < end; p += 32) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
            const unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(low, zero))) |
                                  unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero))) << 16;
            if (mask != 0) {
                const char* nul = p + __builtin_ctz(mask);
                return nul < end ? nul : nullptr;
            }
        }
        return nullptr;
#else
        return static_cast<const char*>(std::memchr(from, 0, size_t(end - from)));
#endif
    }

    bool have(size_t n) {
        while (size_t(end - cursor) < n)
            if (!refill())
                return false;
        return true;
    }

    // Puts the record begun in front of the next chunk's bytes. Once a block, so kept out of line:
    // inlined at every field it would crowd out the code that runs for every field.
    [[gnu::noinline]] bool refill() {
        const ReadAhead::Chunk chunk = chunks.next();
        readFailed = readFailed || chunk.failed;
        if (chunk.size == 0)
            return false;
        const size_t kept = size_t(end - record);
        const size_t at = size_t(cursor - record);
        char* start = nullptr;
        if (kept <= ReadAhead::kHeadroom) {
            start = chunk.bytes - kept;
            if (kept != 0)
                std::memcpy(start, record, kept);
            giveBackSlab(); // only now: the record was in it
            slab = chunk.slab;
        } else {
            start = joinInHeapBlock(kept, chunk);
        }
        record = start;
        cursor = start + at;
        end = start + kept + chunk.size;
        taken += chunk.size;
        std::memset(start + kept + chunk.size, 0, kSlack);
        return true;
    }

    // A record too long for the headroom, followed by the chunk's bytes, in a heap block that grows
    // when the record fills it and is used again otherwise.
    char* joinInHeapBlock(size_t kept, const ReadAhead::Chunk& chunk) {
        const size_t needed = kept + chunk.size;
        if (heapCapacity < needed) {
            const size_t size = std::max({kHeapBlockSize, 2 * needed, 2 * heapCapacity});
            std::unique_ptr<char[]> grown(new char[size + kSlack]);
            std::memcpy(grown.get(), record, kept);
            heapBlock = std::move(grown);
            heapCapacity = size;
        } else if (record != heapBlock.get()) {
            std::memmove(heapBlock.get(), record, kept);
        }
        std::memcpy(heapBlock.get() + kept, chunk.bytes, chunk.size);
        releaseSmall(chunk.slab, 1);
        giveBackSlab();
        return heapBlock.get();
    }

    void giveBackSlab() {
        if (slab != nullptr)
            releaseSmall(slab, 1);
        slab = nullptr;
    }

    ReadAhead chunks;
    char* slab = nullptr; // the chunk being read when it is not copied to the heap block; held
    std::unique_ptr<char[]> heapBlock;
    size_t heapCapacity = 0;
    const char* record = nullptr; // where the record being read starts
    const char* cursor = nullptr;
    const char* end = nullptr; // of what was read
    size_t taken = 0;
    bool reachedEnd = false;
    bool readFailed = false;
};

// The fields of a film record; Text is whatever the source hands out.
template <typename Text> struct FilmRecord {
    Text title;
    int32_t startSeconds = 0;
    int32_t endSeconds = 0;
    uint8_t isStandardPlay = catalogformat::kSpeedSP;
    Text genre;
};

template <typename Source> using FilmRecordOf = FilmRecord<decltype(std::declval<Source&>().text())>;

// Reads a film record into the fields; a number the bytes end before keeps the value it had.
template <typename Source> void readFilmRecord(Source& in, FilmRecordOf<Source>& film) {
    if constexpr (requires { in.filmInBlock(film); })
        if (in.filmInBlock(film))
            return;
    in.startRecord();
    film.title = in.text();
    in.int32(film.startSeconds);
    in.int32(film.endSeconds);
    const int speed = in.byte();
    if (speed != EOF)
        film.isStandardPlay = speed != 0 ? 1 : 0;
    film.genre = in.text();
}

// A cassette record into the given cassette; false when the bytes ended inside it.
template <typename Source> bool readCassetteRecord(Source& in, CCassette& cassette) {
    in.startRecord();
    in.int32(cassette.number);
    const auto label = in.text();
    cassette.label.assign(in.view(label));
    in.int32(cassette.lengthMinutes);
    int32_t count = 0;
    if (!in.int32(count))
        return false; // a count that was not read is never used
    for (int32_t i = 0; i < count; ++i) {
        // Stop at the end: a damaged count must not append films that are not there.
        if (in.ended() || (i > 0 && in.failed()) || in.atEnd())
            return false;
        FilmRecordOf<Source> film;
        readFilmRecord(in, film);
        cassette.films.emplace(in.view(film.title), film.startSeconds, film.endSeconds, film.isStandardPlay,
                               in.view(film.genre));
    }
    return !in.ended();
}

// The cassette records of a file after its magic; false when the bytes ended inside a record.
template <typename Source> bool readCassetteRecords(Source& in, CItemList<CCassette>& cassettes) {
    int32_t count = 0;
    if (!in.int32(count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        // A cassette that is not there at all is not appended, whatever the count claimed.
        if (in.atEnd())
            return false;
        if (!readCassetteRecord(in, *cassettes.emplace()))
            return false;
    }
    return true;
}
