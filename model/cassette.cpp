#include "model/cassette.h"

#include "model/binaryio.h"
#include "model/recordreader.h"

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
    FileRecordSource in(file);
    return readCassetteRecord(in, *this);
}
