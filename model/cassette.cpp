#include "model/cassette.h"

#include "model/binaryio.h"

void CCassette::copyFrom(const CCassette& source) {
    if (this == &source)
        return;
    number = source.number;
    label = source.label;
    lengthMinutes = source.lengthMinutes;
    films.clear();
    for (auto* node = source.films.first; node != nullptr; node = node->nextNode)
        films.append(*node->item);
}

int32_t CCassette::freeMinutes() const {
    // 64 bits: a tape of long films would overflow the 32-bit sum.
    int64_t sum = 0;
    for (auto* node = films.first; node != nullptr; node = node->nextNode) {
        const int64_t d = node->item->durationSeconds();
        sum += node->item->isStandardPlay ? 2 * d : d;
    }
    return static_cast<int32_t>(int64_t(lengthMinutes) - sum / 120);
}

int32_t CCassette::indexOfFilm(const CFilm* film) const {
    if (film == nullptr)
        return -1;
    return films.indexOf(film);
}

bool CCassette::write(FILE* file) const {
    if (file == nullptr)
        return false;
    writeInt32(file, number);
    label.write(file);
    writeInt32(file, lengthMinutes);
    writeInt32(file, films.itemCount);
    for (auto* node = films.first; node != nullptr; node = node->nextNode)
        node->item->write(file);
    return true;
}

bool CCassette::read(FILE* file) {
    if (file == nullptr)
        return false;
    readInt32(file, number);
    label.read(file);
    readInt32(file, lengthMinutes);
    int32_t count = 0;
    if (!readInt32(file, count))
        return false; // a count that was not read is never used
    std::string title, genre;
    for (int32_t i = 0; i < count; ++i) {
        // Stop at the end of the file: a damaged count must not append films that are not there.
        if (feof_unlocked(file) || (i > 0 && ferror_unlocked(file)))
            return false;
        const int c = getc_unlocked(file);
        if (c == EOF)
            return false;
        ungetc(c, file);
        // Read into reused buffers and built in place: one allocation for each text, none to copy.
        int32_t start = 0, end = 0;
        uint8_t speed = 1;
        CFilm::readRecord(file, title, start, end, speed, genre);
        films.emplace(title, start, end, speed, genre);
    }
    return !feof_unlocked(file);
}
