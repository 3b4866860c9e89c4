#include "model/catalog.h"

#include "model/catalogcodec.h"
#include "model/catalogformat.h"
#include "model/fileio.h"
#include "model/safefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>

using namespace catalogformat;

namespace {

size_t readBlock = size_t(1) << 20;

// The rest of a stream in memory, read in large blocks.
class StreamBytes {
public:
    // False with error set when a read failed; throws std::bad_alloc when the bytes do not fit.
    bool read(FILE* file, int& error) {
        struct stat info {};
        const long at = std::ftell(file);
        if (::fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && at >= 0 && info.st_size > at)
            grow(size_t(info.st_size - at) + 1); // one byte more, to meet the end without growing
        for (;;) {
            if (size == capacity)
                grow(std::max(2 * capacity, readBlock));
            const size_t want = std::min(capacity - size, readBlock);
            const size_t got = std::fread(bytes.get() + size, 1, want, file);
            size += got;
            if (got == want)
                continue;
            if (std::ferror(file)) {
                error = errno != 0 ? errno : EIO;
                return false;
            }
            return true;
        }
    }
    std::string_view view() const { return {bytes.get(), size}; }

private:
    void grow(size_t newCapacity) {
        auto grown = std::make_unique_for_overwrite<char[]>(newCapacity);
        if (size != 0)
            std::memcpy(grown.get(), bytes.get(), size);
        bytes = std::move(grown);
        capacity = newCapacity;
    }

    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    size_t capacity = 0;
};

bool startsWithMagic(std::string_view bytes) {
    return bytes.size() >= kMagicSize && std::memcmp(bytes.data(), kMagic, kMagicSize) == 0;
}

bool isDirectory(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

void setCatalogReadBlock(size_t bytes) {
    readBlock = std::max<size_t>(bytes, 1);
}

LoadResult CCatalog::remember(LoadResult result) {
    lastLoad = result.status;
    lastErrno = result.error;
    return result;
}

LoadResult CCatalog::load() {
    return remember(loadFile());
}

LoadResult CCatalog::loadFile() {
    if (fileName.isEmpty())
        return {LoadStatus::NoFileName, 0};
    int error = 0;
    FILE* file = openRegularFile(fileName.chars, error);
    if (file == nullptr) {
        if (error == ENOENT)
            return {LoadStatus::Missing, error};
        // A folder is a file that cannot be read as a catalogue, not a special file.
        if (error == kErrorNotRegularFile && isDirectory(fileName.chars))
            return {LoadStatus::Unreadable, EISDIR};
        if (error == kErrorNotRegularFile)
            return {LoadStatus::NotRegularFile, error};
        return {LoadStatus::Unreadable, error};
    }
    StreamBytes bytes;
    bool read = false;
    try {
        read = bytes.read(file, error);
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        return {LoadStatus::OutOfMemory, ENOMEM};
    }
    std::fclose(file);
    if (!read)
        return {LoadStatus::Unreadable, error};
    const std::string_view all = bytes.view();
    return startsWithMagic(all) ? decode(all.substr(kMagicSize), kFormatBinary) : decode(all, kFormatText);
}

LoadResult CCatalog::loadBytes(std::string_view bytes) {
    return remember(startsWithMagic(bytes) ? decode(bytes.substr(kMagicSize), kFormatBinary)
                                           : decode(bytes, kFormatText));
}

LoadResult CCatalog::decode(std::string_view bytes, int form) {
    // Read into a list of its own and moved over whole, so that running out of memory halfway leaves the
    // catalogue as it was.
    CItemList<CCassette> loaded;
    LoadStatus status = LoadStatus::Ok;
    try {
        if (form == kFormatBinary) {
            RecordDecoder in(bytes);
            // Bytes after the records the count announces are damage too, not a silent partial load.
            status = in.cassettes(loaded) && in.atEnd() ? LoadStatus::Ok : LoadStatus::Truncated;
        } else {
            switch (decodeTextForm(bytes, loaded)) {
            case TextFormResult::Whole:
                status = LoadStatus::Ok;
                break;
            case TextFormResult::Cut:
                status = LoadStatus::Truncated;
                break;
            case TextFormResult::NotCatalogue:
                return {LoadStatus::NotCatalogue, 0};
            }
        }
    } catch (const std::bad_alloc&) {
        return {LoadStatus::OutOfMemory, ENOMEM};
    }
    cassettes.splice(loaded);
    return {status, 0};
}

int CCatalog::detectFormat(FILE* file) {
    char magic[kMagicSize];
    if (std::fread(magic, 1, kMagicSize, file) == kMagicSize && startsWithMagic({magic, kMagicSize}))
        return kFormatBinary;
    std::clearerr(file);
    std::fseek(file, 0, SEEK_SET);
    return kFormatText;
}

bool CCatalog::loadBinary(FILE* file) {
    return loadStream(file, kFormatBinary);
}

bool CCatalog::loadText(FILE* file) {
    return loadStream(file, kFormatText);
}

bool CCatalog::loadStream(FILE* file, int form) {
    if (file == nullptr)
        return false;
    StreamBytes bytes;
    int error = 0;
    try {
        if (!bytes.read(file, error))
            return remember({LoadStatus::Unreadable, error}).read();
    } catch (const std::bad_alloc&) {
        return remember({LoadStatus::OutOfMemory, ENOMEM}).read();
    }
    return remember(decode(bytes.view(), form)).read();
}

bool CCatalog::writeBinary(FILE* file) const {
    if (file == nullptr)
        return false;
    // Encoded in memory and written a large chunk at a time: a stream call for every field costs more
    // than the encoding, and stdio's own buffer would make a thousand writes of a few megabytes.
    constexpr size_t kChunk = size_t(1) << 20;
    std::string chunk;
    chunk.reserve(kChunk + 4096);
    RecordEncoder out(chunk);
    out.magic();
    out.int32(cassettes.itemCount);
    bool ok = true;
    for (auto* node = cassettes.first; node != nullptr; node = node->nextNode) {
        out.cassette(*node->item);
        if (chunk.size() >= kChunk) {
            ok = ok && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
            chunk.clear();
        }
    }
    ok = ok && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
    // Flush here: a write that fails while the bytes are still buffered must still give false.
    return std::fflush(file) == 0 && ok && !std::ferror(file);
}

SaveResult CCatalog::store() {
    SaveResult result;
    if (!saveFileAtomically(fileName.chars, [this](FILE* file) { return writeBinary(file); }))
        result.error = errno != 0 ? errno : EIO;
    lastErrno = result.error;
    return result;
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
        return "file is damaged: it ends inside a record or has bytes after the last one";
    case LoadStatus::OutOfMemory:
        return "not enough memory to load it";
    }
    return "unknown";
}
