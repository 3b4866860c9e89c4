#include "model/catalog.h"

#include "model/binaryio.h"
#include "model/catalogformat.h"
#include "model/recordreader.h"
#include "model/safefile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

using namespace catalogformat;

bool CCatalog::open() {
    lastErrno = 0;
    if (fileName.isEmpty()) {
        lastLoad = LoadStatus::NoFileName;
        return false;
    }
    FILE* file = std::fopen(fileName.chars, "rb");
    if (file == nullptr) {
        lastErrno = errno;
        lastLoad = errno == ENOENT ? LoadStatus::Missing : LoadStatus::Unreadable;
        return false;
    }
    lastLoad = LoadStatus::Ok;
    const bool result = detectFormat(file) == kFormatBinary ? loadBinary(file) : loadText(file);
    if (ferror(file)) {
        lastErrno = errno != 0 ? errno : EIO;
        lastLoad = LoadStatus::Unreadable;
    }
    std::fclose(file);
    // A file that opened but could not be read (a directory, an I/O error) was not loaded.
    return result && lastLoad != LoadStatus::Unreadable;
}

int CCatalog::detectFormat(FILE* file) {
    char magic[kMagicSize];
    if (std::fread(magic, 1, kMagicSize, file) == kMagicSize && std::memcmp(magic, kMagic, kMagicSize) == 0)
        return kFormatBinary;
    std::clearerr(file);
    std::fseek(file, 0, SEEK_SET);
    return kFormatText;
}

bool CCatalog::loadBinary(FILE* file) {
    const long position = std::ftell(file);
    BlockRecordSource in(file);
    if (!readCassetteRecords(in, cassettes))
        lastLoad = LoadStatus::Truncated;
    in.stopReading();
    // The stream is left just after what was read, as reading record by record would leave it.
    if (position >= 0 && !ferror(file))
        std::fseek(file, position + in.consumed(), SEEK_SET);
    return true;
}

namespace {

// fgets with the program's 1024-byte buffer: a line ends at LF, a CR stays in it, a longer line is split.
bool readLine(FILE* file, char* line) {
    return std::fgets(line, kTextLineBuffer, file) != nullptr;
}

int32_t toInt(const char* text) {
    return static_cast<int32_t>(static_cast<uint32_t>(std::strtoll(text, nullptr, 10)));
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

bool CCatalog::loadText(FILE* file) {
    char line[kTextLineBuffer];
    if (!readLine(file, line))
        return true;
    const int32_t count = toInt(line);
    for (int32_t i = 0; i < count; ++i) {
        if (!readLine(file, line)) {
            lastLoad = LoadStatus::Truncated;
            return true;
        }
        CCassette* cassette = cassettes.append(CCassette());
        char* cursor = line;
        cassette->number = toInt(nextField(cursor));
        cassette->label.assign(nextField(cursor));
        cassette->lengthMinutes = toInt(cursor);

        if (!readLine(file, line)) {
            lastLoad = LoadStatus::Truncated;
            return true;
        }
        const int32_t filmCount = toInt(line);
        for (int32_t k = 0; k < filmCount; ++k) {
            if (!readLine(file, line)) {
                lastLoad = LoadStatus::Truncated;
                return true;
            }
            CFilm* film = cassette->films.append(CFilm());
            cursor = line;
            film->startSeconds = parseTime(nextField(cursor));
            film->title.assign(nextField(cursor));
            film->endSeconds = parseTime(nextField(cursor));
            film->genre.assign(nextField(cursor));
            film->isStandardPlay = cursor[0] == 'S' ? 1 : 0;
        }
        // The line after each cassette is skipped; a file may end without the last one, but not earlier.
        if (!readLine(file, line)) {
            if (i + 1 < count)
                lastLoad = LoadStatus::Truncated;
            return true;
        }
    }
    return true;
}

bool CCatalog::writeBinary(FILE* file) const {
    if (file == nullptr)
        return false;
    std::fwrite(kMagic, 1, kMagicSize, file);
    writeInt32(file, cassettes.itemCount);
    for (auto* node = cassettes.first; node != nullptr; node = node->nextNode)
        node->item->write(file);
    // Flush here: a write that fails while the bytes are still buffered must still give false.
    return std::fflush(file) == 0 && !ferror(file);
}

bool CCatalog::save() {
    lastErrno = 0;
    const bool ok = saveFileAtomically(fileName.chars, [this](FILE* file) { return writeBinary(file); });
    if (!ok)
        lastErrno = errno;
    return ok;
}

int CCatalog::totalFilmCount() const {
    int total = 0;
    for (auto* node = cassettes.first; node != nullptr; node = node->nextNode)
        total += node->item->films.itemCount;
    return total;
}

CCassette* CCatalog::cassetteOfFilm(const CFilm* film) const {
    if (film == nullptr)
        return nullptr;
    for (auto* node = cassettes.first; node != nullptr; node = node->nextNode)
        if (node->item->indexOfFilm(film) >= 0)
            return node->item;
    return nullptr;
}

const char* describeLoadStatus(LoadStatus status) {
    switch (status) {
    case LoadStatus::Ok:
        return "loaded";
    case LoadStatus::NoFileName:
        return "no file name given";
    case LoadStatus::Missing:
        return "file does not exist";
    case LoadStatus::Unreadable:
        return "file cannot be read";
    case LoadStatus::NotRegularFile:
        return "not a regular file";
    case LoadStatus::NotCatalogue:
        return "not a catalogue (neither the binary nor the text form)";
    case LoadStatus::Truncated:
        return "file is damaged: it ends inside a record";
    case LoadStatus::OutOfMemory:
        return "not enough memory to load it";
    }
    return "unknown";
}
